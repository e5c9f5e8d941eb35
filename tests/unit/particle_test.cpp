// Particles follow how the word before them is read aloud.
#include "core/particle.h"

#include <gtest/gtest.h>

using namespace belnorfb;

namespace {

// One table row: the word, the particle to attach to it, and the whole text expected back. The
// name only labels the test.
struct ParticleCase {
    const char* name;
    QString word;
    Particle particle;
    QString expected;
};

// Value-parameterised fixture: FitTheWordsEnding runs once for each ParticleCase listed in the
// suite below.
class Particles : public ::testing::TestWithParam<ParticleCase> {};

TEST_P(Particles, FitTheWordsEnding) {
    // The whole returned string is compared, so the word must come back unchanged ahead of the
    // particle. In the bracketed cases the note stays in the output even though the particle
    // follows what comes before it.
    EXPECT_EQ(WithParticle(GetParam().word, GetParam().particle), GetParam().expected);
}

// The lambda turns each case's name into its test name, so every name must be unique and made only
// of letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Words, Particles,
    ::testing::Values(
        ParticleCase{"final_consonant", QStringLiteral("은행명"), Particle::Topic, QStringLiteral("은행명은")},
        ParticleCase{"open_syllable", QStringLiteral("업체코드"), Particle::Topic, QStringLiteral("업체코드는")},
        ParticleCase{"object_after_vowel", QStringLiteral("모계좌"), Particle::Object, QStringLiteral("모계좌를")},
        ParticleCase{"subject_after_final", QStringLiteral("휴일"), Particle::Subject, QStringLiteral("휴일이")},
        // A bracketed note is skipped; a bracketed number is what is read.
        ParticleCase{"note_in_brackets", QStringLiteral("휴일(yyyymmdd)"), Particle::Subject,
                     QStringLiteral("휴일(yyyymmdd)이")},
        ParticleCase{"number_in_brackets_vowel", QStringLiteral("은행코드(45)"), Particle::Subject,
                     QStringLiteral("은행코드(45)가")},
        ParticleCase{"number_in_brackets_final", QStringLiteral("은행코드(23)"), Particle::Subject,
                     QStringLiteral("은행코드(23)이")},
        ParticleCase{"digit_read_il", QStringLiteral("코드 01"), Particle::Topic, QStringLiteral("코드 01은")},
        ParticleCase{"digit_read_gu", QStringLiteral("코드 99"), Particle::Topic, QStringLiteral("코드 99는")},
        ParticleCase{"latin_letter_name", QStringLiteral("TOLVA_CODE"), Particle::Object,
                     QStringLiteral("TOLVA_CODE를")},
        ParticleCase{"latin_with_final", QStringLiteral("URL"), Particle::Subject, QStringLiteral("URL이")},
        ParticleCase{"direction_after_rieul", QStringLiteral("파일"), Particle::Direction, QStringLiteral("파일로")},
        ParticleCase{"direction_after_final", QStringLiteral("통장"), Particle::Direction,
                     QStringLiteral("통장으로")},
        ParticleCase{"with_after_vowel", QStringLiteral("은행코드"), Particle::With, QStringLiteral("은행코드와")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
