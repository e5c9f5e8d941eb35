#pragma once
// SHA-256 through the system's crypto library, which uses the processor's hashing
// instructions where it has them: the journal digests every file it reads or writes and
// every request it sends.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>

struct evp_md_ctx_st;

namespace belnorfb {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    // Starts a new digest.
    void Reset();
    void Add(QByteArrayView bytes);
    // Ends the digest; Reset starts the next one.
    std::array<quint8, 32> Result();
    // The digest's first `bytes` bytes in lower-case hex.
    QString Hex(int bytes = 32);

    // The digest of one short text at once: for the many small digests of a run, where
    // setting a digest up costs more than taking it.
    static std::array<quint8, 32> Of(QByteArrayView bytes);
    // `bytes` bytes of a digest in lower-case hex.
    static QString HexOf(const std::array<quint8, 32>& digest, int bytes = 32);

private:
    evp_md_ctx_st* m_ctx;
};

} // namespace belnorfb
