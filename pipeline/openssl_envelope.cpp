/*
 * Builds and runs the system openssl command for the outer layer. envelope_child assembles the
 * program path, the argument vector from openssl_arguments and a password line for standard input.
 * envelope_encrypt and envelope_decrypt run that child and, when it fails, wipe the partly written
 * output before throwing JobFailure. password_refusal screens out passwords openssl could not read
 * whole, and envelope_size predicts how many bytes the Base64 output will have.
 */
#include "pipeline/openssl_envelope.h"

#include "app/constants.h"
#include "pipeline/child_process.h"
#include "pipeline/job_failure.h"
#include "pipeline/secure_remove.h"

#include <QCoreApplication>

namespace {

const QString OPENSSL = QStringLiteral("openssl");

}  // namespace

ChildRun envelope_child(bool encrypt, const QString &in_path, const QString &out_path, const QString &password)
{
    const QString program = find_command(OPENSSL);
    if (program.isEmpty())
        throw JobFailure{QCoreApplication::translate("Job", "OpenSSL was not found on this system.")};
    ChildRun run;
    run.program = program;
    run.arguments = openssl_arguments(encrypt, in_path, out_path);
    // The line feed ends the single line that "-pass stdin" reads, so the password never appears
    // among the arguments.
    run.standard_input = (password + '\n').toUtf8();
    return run;
}

QString envelope_encrypt_failure(const ChildResult &result)
{
    const QString message = error_text(result.standard_error);
    return message.isEmpty() ? QCoreApplication::translate("Job", "OpenSSL encryption failed.") : message;
}

bool openssl_available()
{
    return !find_command(OPENSSL).isEmpty();
}

QString password_refusal(const QString &password)
{
    // A line break would end openssl's password line early, so it would key with only part of what
    // the user typed.
    if (password.contains('\n') || password.contains('\r') || password.contains(QChar(0)))
        return QCoreApplication::translate("Job", "The password contains a line break or a NUL character, which OpenSSL cannot read.");
    // Counts UTF-8 bytes, not characters: 512 two-byte characters make 1024 bytes, which is
    // refused.
    if (password.toUtf8().size() > OPENSSL_PASSWORD_LIMIT)
        return QCoreApplication::translate("Job", "The password is longer than %1 bytes (UTF-8), which OpenSSL cannot read.")
            .arg(OPENSSL_PASSWORD_LIMIT);
    return {};
}

QStringList openssl_arguments(bool encrypt, const QString &in_path, const QString &out_path)
{
    return {"aes-256-cbc", "-pbkdf2", "-iter", QString::number(PBKDF2_ITERATIONS), "-salt", "-a",
            encrypt ? "-e" : "-d", "-in", in_path, "-out", out_path, "-pass", "stdin"};
}

void envelope_encrypt(const QString &zip_path, const QString &k2l_path, const QString &password)
{
    const ChildResult result = run_child(envelope_child(true, zip_path, k2l_path, password));
    if (result.succeeded)
        return;
    // Removes the half-written output so that a failed run leaves nothing behind.
    secure_remove(k2l_path);
    throw JobFailure{envelope_encrypt_failure(result)};
}

void envelope_decrypt(const QString &k2l_path, const QString &zip_path, const QString &password)
{
    const ChildResult result = run_child(envelope_child(false, k2l_path, zip_path, password));
    if (result.succeeded)
        return;
    secure_remove(zip_path);
    // openssl's error text is dropped here, so a wrong password and a damaged file give the same
    // message.
    throw JobFailure{QCoreApplication::translate("Job", "Unable to decrypt. The password may be incorrect or the file may be damaged.")};
}

qint64 envelope_size(qint64 plain_size)
{
    // Padding always adds 1 to 16 bytes. For 100 bytes: 7 blocks, or 112 bytes, plus 16 gives 128.
    // Base64 turns that into 172 characters in 3 lines, so the result is 175.
    const qint64 encrypted = 16 + (plain_size / 16 + 1) * 16;  // "Salted__" + salt, padded CBC
    const qint64 base64 = (encrypted + 2) / 3 * 4;
    return base64 + (base64 + 63) / 64;
}
