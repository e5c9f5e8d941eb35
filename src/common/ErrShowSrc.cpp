/*
 * A fixed-size, read-only window that shows an error file's text in a monospaced font. The
 * constructor only builds the widgets and remembers the path. Load reads the file whole and passes
 * its bytes to Show. Show decodes them from code page 949, turns CRLF into LF and puts the cursor
 * at the top. Show can also be given bytes directly, and it still titles the window with the
 * stored path.
 */
#include "common/ErrShowSrc.h"

#include "core/codec.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <stdexcept>

namespace belnorfb {

TErrShowFrm::TErrShowFrm(const QString& errorFilePath, QWidget* parent) : QDialog(parent), m_path(errorFilePath) {
    setObjectName(QStringLiteral("ErrShowFrm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("RichEdit1"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed(QStringLiteral("NanumGothicCoding"));
    fixed.setStyleHint(QFont::TypeWriter);
    m_text->setFont(fixed);
    m_panel = new QLabel(QStringLiteral("[Esc] 종료"), this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setFixedHeight(28);
    m_panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_panel->setFrameShape(QFrame::Panel);
    m_panel->setFrameShadow(QFrame::Raised);
    layout->addWidget(m_text);
    layout->addWidget(m_panel);
    setFixedSize(676, 337);
}

void TErrShowFrm::Load() {
    m_text->clear();
    QFile file(m_path);
    // An unreadable file is thrown with its native path and Qt's error text; the editor has
    // already been cleared by then.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + QDir::toNativeSeparators(m_path).toStdString() + ": " +
                                 file.errorString().toStdString());
    Show(file.readAll());
}

void TErrShowFrm::Show(const QByteArray& lines) {
    setWindowTitle(QStringLiteral("Error내역 Display---") + QDir::toNativeSeparators(m_path));
    QString text = cp949::Decode(lines);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_text->setPlainText(text);
    m_text->moveCursor(QTextCursor::Start);
}

} // namespace belnorfb
