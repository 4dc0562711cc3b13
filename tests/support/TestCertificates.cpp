/*
 * Makes X.509 certificates in memory with OpenSSL and hands them out as PEM text. The constructor
 * creates a key and a self-signed CA certificate; issue creates a fresh key and a certificate
 * signed with the CA's key. Both start from newCertificate, then set the issuer, add extensions
 * and sign last, because the signature covers everything set before it. A step that fails its
 * check throws std::runtime_error.
 */
#include "TestCertificates.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {
// The free function is part of the type, so the deleter has no state and a unique_ptr can be built
// from the raw pointer alone.
template <typename T, void (*Free)(T *)>
struct Freed {
    void operator()(T *p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Freed<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Freed<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Freed<BIO, BIO_free_all>>;

// Throws rather than using a gtest assertion, so it also works in a constructor and in functions
// that return a value.
void check(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string("making a test certificate failed: ") + what);
}

Key newKey()
{
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key");
    return key;
}

void addExtension(X509 *certificate, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX context;
    // The context tells value strings where to look: "hash" reads the subject's public key,
    // "keyid" the issuer's key identifier. The key must therefore be set before extensions are
    // added.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, value);
    // X509_add_ext stores a copy, at the end because of the -1, so the original is still freed
    // here.
    check(X509_add_ext(certificate, extension, -1) == 1, value);
    X509_EXTENSION_free(extension);
}

// A certificate for `key` named `commonName`, valid as given; signed by the caller.
Certificate newCertificate(EVP_PKEY *key, const char *commonName, long fromSeconds, long toSeconds)
{
    Certificate certificate(X509_new());
    check(certificate != nullptr, "certificate");
    // The field counts from zero: 2 means version 3, the one that allows extensions.
    X509_set_version(certificate.get(), 2);
    unsigned char serial[8];
    // Random serials keep certificates of the same issuer apart without a counter.
    check(RAND_bytes(serial, sizeof serial) == 1, "serial");
    serial[0] &= 0x7f; // a positive number
    BIGNUM *number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get()));
    BN_free(number);
    // Both limits are offsets from the current time, so a negative toSeconds gives a certificate
    // that has already expired.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), fromSeconds);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), toSeconds);
    X509_set_pubkey(certificate.get(), key);
    // This points into the certificate, so the entry lands there directly and the name must not be
    // freed.
    X509_NAME *name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(commonName), -1, -1,
                               0);
    return certificate;
}

QByteArray pem(const std::function<int(BIO *)> &write)
{
    Bio bio(BIO_new(BIO_s_mem()));
    check(write(bio.get()) == 1, "PEM");
    char *data = nullptr;
    // data points into the BIO's own buffer, so the bytes are copied into the QByteArray before
    // bio is freed.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, size);
}
}

struct TestAuthority::Keys {
    Key key;
    Certificate certificate;
};

TestAuthority::TestAuthority() : m_keys(std::make_unique<Keys>())
{
    m_keys->key = newKey();
    m_keys->certificate = newCertificate(m_keys->key.get(), "Halyn test authority", -3600, 24 * 3600);
    X509 *self = m_keys->certificate.get();
    // Issuer and subject are the same name, as a self-signed root requires.
    X509_set_issuer_name(self, X509_get_subject_name(self));
    addExtension(self, self, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(self, self, NID_key_usage, "critical,keyCertSign,cRLSign");
    // issue relies on this identifier: "keyid:always" fails if the issuer has none.
    addExtension(self, self, NID_subject_key_identifier, "hash");
    check(X509_sign(self, m_keys->key.get(), EVP_sha256()) > 0, "signing the authority");
}

TestAuthority::~TestAuthority() = default;

QByteArray TestAuthority::certificate() const
{
    return pem([this](BIO *bio) { return PEM_write_bio_X509(bio, m_keys->certificate.get()); });
}

TestAuthority::Identity TestAuthority::issue(const QByteArray &names, long fromSeconds, long toSeconds) const
{
    const Key key = newKey();
    const Certificate certificate = newCertificate(key.get(), "Halyn test server", fromSeconds, toSeconds);
    X509 *issued = certificate.get();
    // Must match the authority's subject exactly, or a client could not build the chain.
    X509_set_issuer_name(issued, X509_get_subject_name(m_keys->certificate.get()));
    addExtension(issued, m_keys->certificate.get(), NID_subject_alt_name, names.constData());
    addExtension(issued, m_keys->certificate.get(), NID_ext_key_usage, "serverAuth");
    addExtension(issued, m_keys->certificate.get(), NID_authority_key_identifier, "keyid:always");
    check(X509_sign(issued, m_keys->key.get(), EVP_sha256()) > 0, "signing the identity");
    // No cipher is passed, so the key is written unencrypted and can be loaded without a
    // passphrase.
    return {pem([issued](BIO *bio) { return PEM_write_bio_X509(bio, issued); }), pem([&key](BIO *bio) {
                return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
            })};
}
