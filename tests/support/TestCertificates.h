#pragma once

#include <QByteArray>

#include <memory>

// Certificates made when a test runs: an authority of its own and the identities it issues, for
// TLS servers on loopback that a client trusts (or must not) through that authority alone.
class TestAuthority {
public:
    struct Identity {
        QByteArray certificate; // PEM
        QByteArray key; // PEM, PKCS #8, an EC key on P-256
    };

    TestAuthority();
    ~TestAuthority();
    TestAuthority(const TestAuthority &) = delete;
    TestAuthority &operator=(const TestAuthority &) = delete;

    // The authority's own certificate (PEM), what a client is told to trust.
    QByteArray certificate() const;
    // An identity for `names` (subjectAltName syntax: "IP:127.0.0.1,DNS:localhost"), valid from
    // `fromSeconds` to `toSeconds` around now (negative: in the past).
    Identity issue(const QByteArray &names, long fromSeconds = -3600, long toSeconds = 24 * 3600) const;

private:
    struct Keys;
    std::unique_ptr<Keys> m_keys;
};
