// The algorithm's own functions go straight to it; the digest interface sets up a context for
// each digest, which for a text of a few dozen bytes costs more than the digest itself.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "core/sha256.h"

#include <algorithm>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <stdexcept>

namespace belnorfb {

Sha256::Sha256() : m_ctx(EVP_MD_CTX_new()) {
    if (!m_ctx)
        throw std::bad_alloc();
    Reset();
}

Sha256::~Sha256() {
    EVP_MD_CTX_free(m_ctx);
}

namespace {
// Fetched once: a digest started from the algorithm's name looks it up under a lock each time.
const EVP_MD* Algorithm() {
    static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md;
}
} // namespace

void Sha256::Reset() {
    if (!Algorithm() || EVP_DigestInit_ex2(m_ctx, Algorithm(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available from the crypto library");
}

void Sha256::Add(QByteArrayView bytes) {
    if (!bytes.isEmpty() && EVP_DigestUpdate(m_ctx, bytes.data(), size_t(bytes.size())) != 1)
        throw std::runtime_error("SHA-256 failed");
}

std::array<quint8, 32> Sha256::Result() {
    std::array<quint8, 32> out{};
    unsigned int n = 0;
    if (EVP_DigestFinal_ex(m_ctx, out.data(), &n) != 1 || n != out.size())
        throw std::runtime_error("SHA-256 failed");
    return out;
}

QString Sha256::Hex(int bytes) {
    return HexOf(Result(), bytes);
}

std::array<quint8, 32> Sha256::Of(QByteArrayView bytes) {
    std::array<quint8, 32> out{};
    SHA256_CTX ctx;
    if (SHA256_Init(&ctx) != 1 || SHA256_Update(&ctx, bytes.data(), size_t(bytes.size())) != 1 ||
        SHA256_Final(out.data(), &ctx) != 1)
        throw std::runtime_error("SHA-256 failed");
    return out;
}

QString Sha256::HexOf(const std::array<quint8, 32>& digest, int bytes) {
    bytes = std::clamp(bytes, 0, int(digest.size()));
    QString hex(2 * bytes, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(hex.data());
    for (int i = 0; i < bytes; ++i) {
        *out++ = u"0123456789abcdef"[digest[i] >> 4];
        *out++ = u"0123456789abcdef"[digest[i] & 0xf];
    }
    return hex;
}

} // namespace belnorfb
