// Account check throughput over an import-like mix: many bank codes, typical lengths, some
// accounts typed with hyphens or blanks.
#include "core/account.h"

#include <benchmark/benchmark.h>

#include <random>
#include <utility>
#include <vector>

namespace {

struct Shape {
    const char* bank;
    int length;
};

// Weighted towards the codes with check digits, which cost the most.
constexpr Shape kShapes[] = {
    {"03", 14}, {"04", 12}, {"04", 14}, {"05", 11}, {"05", 12}, {"06", 12}, {"07", 11}, {"10", 12},
    {"11", 11}, {"12", 14}, {"20", 11}, {"20", 13}, {"20", 14}, {"21", 11}, {"22", 11}, {"23", 11},
    {"24", 14}, {"25", 12}, {"26", 11}, {"27", 11}, {"31", 12}, {"32", 12}, {"34", 11}, {"37", 12},
    {"39", 12}, {"45", 13}, {"48", 13}, {"50", 14}, {"71", 14}, {"81", 12}, {"82", 14}, {"88", 12},
};

std::vector<std::pair<QString, QString>> MakeMix(std::size_t count) {
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<std::size_t> shape(0, std::size(kShapes) - 1);
    std::uniform_int_distribution<int> style(0, 9);

    std::vector<std::pair<QString, QString>> mix;
    mix.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Shape& s = kShapes[shape(rng)];
        QString account;
        const int form = style(rng);
        for (int k = 0; k < s.length; ++k) {
            if (k > 0 && k % 4 == 0 && form < 3)
                account.append(form == 0 ? u' ' : u'-');
            account.append(QChar(u'0' + digit(rng)));
        }
        mix.emplace_back(account, QString::fromLatin1(s.bank));
    }
    return mix;
}

void BM_CheckAccount(benchmark::State& state) {
    const auto mix = MakeMix(4096);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [account, bank] = mix[i];
        benchmark::DoNotOptimize(belnorfb::CheckAccount(account, bank));
        i = (i + 1) & (mix.size() - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckAccount);

} // namespace

namespace {

// Baseline for the ratio: the same walk over the same mix, only taking the digits out of each
// account (what every import does anyway before storing it).
void BM_Baseline_DigitsOnly(benchmark::State& state) {
    const auto mix = MakeMix(4096);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(belnorfb::DigitsOnly(mix[i].first));
        i = (i + 1) & (mix.size() - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Baseline_DigitsOnly);

} // namespace
