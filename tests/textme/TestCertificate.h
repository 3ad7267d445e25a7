/*
 * Builds a P-256 key and a certificate signed with it, and hands them out as OpenSSL objects, PEM
 * files or DER bytes. The constructor does all the building, and the signature comes last because
 * it covers the fields and extensions set before it. Whether signing worked is kept as a flag for
 * the caller to ask. Both PEM writers share one helper that encodes in memory first and then
 * writes the file.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <utility>

// A key and a self-signed certificate for one name ("IP:127.0.0.1", "DNS:relay.example"),
// made for the test.
class CTestCertificate
{
public:
    CTestCertificate(const char* pszCommonName, const char* pszSubjectAltName)
        : m_pKey(EVP_EC_gen("P-256")), m_pCert(X509_new())
    {
        // X.509 counts versions from zero, so 2 means version 3, the one that allows extensions.
        X509_set_version(m_pCert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(m_pCert), 1);
        // Valid from an hour ago until a day from now, both in seconds relative to the current
        // time.
        X509_gmtime_adj(X509_getm_notBefore(m_pCert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(m_pCert), 86400);
        X509_set_pubkey(m_pCert, m_pKey);
        // This pointer belongs to the certificate, so the entry added through it lands in the
        // certificate itself.
        X509_NAME* pName = X509_get_subject_name(m_pCert);
        X509_NAME_add_entry_by_txt(pName, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(pszCommonName), -1, -1,
                                   0);
        // Issuer and subject are the same name, as a self-signed certificate needs.
        X509_set_issuer_name(m_pCert, pName);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        // The certificate is both issuer and subject here too. The "hash" value below is computed
        // from its public key, which therefore has to be set already.
        X509V3_set_ctx(&ctx, m_pCert, m_pCert, nullptr, nullptr, 0);
        const std::pair<int, const char*> extensions[] = {
            {NID_basic_constraints, "critical,CA:TRUE"},
            {NID_subject_key_identifier, "hash"},
            {NID_subject_alt_name, pszSubjectAltName},
        };
        for (const auto& [nNid, pszValue] : extensions)
        {
            X509_EXTENSION* pExtension = X509V3_EXT_conf_nid(nullptr, &ctx, nNid, pszValue);
            X509_add_ext(m_pCert, pExtension, -1);
            // X509_add_ext stores a copy, so this one is still ours to free.
            X509_EXTENSION_free(pExtension);
        }
        m_bValid = X509_sign(m_pCert, m_pKey, EVP_sha256()) > 0;
    }
    ~CTestCertificate()
    {
        X509_free(m_pCert);
        EVP_PKEY_free(m_pKey);
    }
    CTestCertificate(const CTestCertificate&) = delete;
    CTestCertificate& operator=(const CTestCertificate&) = delete;

    bool IsValid() const { return m_bValid; }
    X509* Cert() const { return m_pCert; }
    EVP_PKEY* Key() const { return m_pKey; }

    // Writes the certificate as PEM: a file a sender can be told to trust, or a server serve.
    bool WritePem(const QString& strPath) const
    {
        return WriteBio(strPath, [this](BIO* pBio) { return PEM_write_bio_X509(pBio, m_pCert); });
    }
    // Writes the private key as PEM, for a server of the test's.
    bool WriteKeyPem(const QString& strPath) const
    {
        return WriteBio(strPath,
                        [this](BIO* pBio) {
                            // With no cipher given the key is written unencrypted, so no
                            // passphrase is needed to load it.
                            return PEM_write_bio_PrivateKey(pBio, m_pKey, nullptr, nullptr, 0,
                                                            nullptr, nullptr);
                        });
    }
    // The certificate as DER, as a client is offered it.
    QByteArray Der() const
    {
        // Given a null pointer, i2d_X509 allocates the buffer itself, and the caller must release
        // it with OPENSSL_free.
        unsigned char* p = nullptr;
        const int n = i2d_X509(m_pCert, &p);
        QByteArray der(reinterpret_cast<const char*>(p), n > 0 ? n : 0);
        OPENSSL_free(p);
        return der;
    }

private:
    template <class Write>
    static bool WriteBio(const QString& strPath, Write write)
    {
        BIO* pBio = BIO_new(BIO_s_mem());
        const bool bWritten = write(pBio) == 1;
        char* pData = nullptr;
        // pData points into the BIO's own memory, so the BIO is freed only after the file is
        // written.
        const long nSize = BIO_get_mem_data(pBio, &pData);
        QFile file(strPath);
        const bool bOk =
            bWritten && file.open(QIODevice::WriteOnly) && file.write(pData, nSize) == nSize;
        BIO_free(pBio);
        return bOk;
    }

    EVP_PKEY* m_pKey;
    X509* m_pCert;
    bool m_bValid = false;
};
