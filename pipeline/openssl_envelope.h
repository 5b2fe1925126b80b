#pragma once

#include <QString>
#include <QStringList>

// The outer layer: the whole inner ZIP encrypted by the system `openssl` command
// (aes-256-cbc, PBKDF2, salted, Base64). The password reaches openssl only on its
// standard input.

bool openssl_available();

// openssl reads the password as one line of at most this many bytes.
inline constexpr int OPENSSL_PASSWORD_LIMIT = 1023;

// Why openssl could not take `password` whole (it would key the outer layer with less
// than the user typed, while the inner layer takes all of it); empty when it can.
QString password_refusal(const QString &password);

// The argument vector after "openssl"; `encrypt` selects -e, otherwise -d.
QStringList openssl_arguments(bool encrypt, const QString &in_path, const QString &out_path);

// The size of openssl's Base64 output for `plain_size` bytes: "Salted__", the salt, the
// CBC ciphertext with its padding, in lines of 64 characters, each ending in a line feed.
qint64 envelope_size(qint64 plain_size);

struct ChildRun;
struct ChildResult;

// The openssl child of either direction, its password line ready on standard input.
// Throws JobFailure when openssl is not on PATH.
ChildRun envelope_child(bool encrypt, const QString &in_path, const QString &out_path, const QString &password);

// The message of a failed encryption: openssl's own text, or "OpenSSL encryption failed.".
QString envelope_encrypt_failure(const ChildResult &result);

// Throws JobFailure with openssl's own message (or "OpenSSL encryption failed.").
void envelope_encrypt(const QString &zip_path, const QString &k2l_path, const QString &password);

// Throws JobFailure("Unable to decrypt. The password may be incorrect or the file may be damaged.").
void envelope_decrypt(const QString &k2l_path, const QString &zip_path, const QString &password);
