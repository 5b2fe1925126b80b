/*
 * Builds the read-only Intel tab: one QTextEdit filling a vertical layout and holding a fixed HTML
 * description of the sealing pipeline, passed through tr for translation. The view is also stored
 * in intel_view, which the accessibility wiring names, so this has to run before that wiring.
 */
#include "ui/vexmoor.h"

#include <QTextEdit>
#include <QVBoxLayout>

QWidget *Vexmoor::_about_tab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *view = intel_view = new QTextEdit;
    // Read-only blocks edits, while the text can still be selected and copied.
    view->setReadOnly(true);
    view->setHtml(tr(
        "<h2>Vexmoor Security Pipeline</h2>"
        "<p><b>Layer 1:</b> selected files/directories are packed into an AES-256 encrypted ZIP using WinZip AES.</p>"
        "<p><b>Layer 2:</b> the complete ZIP byte stream is encrypted again with OpenSSL AES-256-CBC using PBKDF2, "
        "salt, and 20,000 iterations, then Base64-armored into a <code>.k2l</code> file.</p>"
        "<p><b>Carrier stage:</b> a temporary <code>.k2l</code> payload is appended to "
        "<code>assets/images/icon.png</code> using the system <code>cat</code> process. The temporary "
        "<code>.k2l</code> is then removed.</p>"
        "<p><b>Final output:</b> Vexmoor produces one persistent artifact: a viewable PNG carrier containing the "
        "encrypted payload. By default it is written to <code>Vexmoor/Output/</code>, unless the user chooses "
        "another destination.</p>"
        "<p>The encrypted payload itself remains opaque. Filenames, directory structure, ZIP metadata, and file "
        "contents remain hidden by the outer encryption layer.</p>"
        "<p><b>Important:</b> losing the password means losing access to the data. Vexmoor does not store "
        "recovery keys.</p>"
        "<p><b>Temporary cleanup:</b> Vexmoor performs best-effort wiping of temporary payload files, but flash "
        "storage, journaling filesystems, snapshots, and SSD wear-leveling can make guaranteed physical erasure "
        "impossible.</p>"
        "<p><b>Dependencies:</b> the Qt 6 widget toolkit, Vexmoor's own ZIP layer with WinZip AES-256 "
        "encryption (built on ISA-L and OpenSSL's libcrypto), and the system OpenSSL command.</p>"));
    layout->addWidget(view);
    // The layout has already made the view a child of page; the caller takes page.
    return page;
}
