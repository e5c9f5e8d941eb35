/*
 * Shows a code-page-949 text file read-only in a wrapping fixed-pitch box, with line numbers
 * painted in a left margin and import tags marked in bold dark red. NumberedText owns a Margin
 * child whose painting calls back into NumberedText::PaintMargin. It refits the margin's width
 * when the line count or font changes, and scrolls or repaints it as the text area updates.
 * TagMarks re-marks each block as the document changes. Load reads the file and passes its bytes
 * to Show, which decodes them, turns CRLF into single breaks and shows the text from its start.
 */
#include "common/windows/errortextdialog.h"

#include "core/codec.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

namespace belnorfb {

namespace {

// The text box with its lines' numbers in a margin on the left, so that the clerk can name
// a line of the error file to the client.
class NumberedText : public QPlainTextEdit {
public:
    explicit NumberedText(QWidget* parent) : QPlainTextEdit(parent), m_margin(new Margin(this)) {
        m_margin->setObjectName(QStringLiteral("LineNumbers"));
        // More lines can need another digit, so the viewport margin and the number strip are
        // resized whenever the block count changes.
        connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { FitMargin(); });
        connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
            // A scroll moves the numbers by the same pixels; any other update repaints only the
            // part of the strip beside the changed rectangle.
            if (dy != 0)
                m_margin->scroll(0, dy);
            else
                m_margin->update(0, rect.y(), m_margin->width(), rect.height());
        });
        FitMargin();
    }
    QWidget* Numbers() const { return m_margin; }

    int MarginWidth() const {
        // The margin leaves room for at least three digits, so it does not widen before the
        // thousandth line. With 12000 lines it is 8 plus five digit widths.
        const int digits = int(QString::number(std::max(1, blockCount())).size());
        return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(digits, 3);
    }

protected:
    // The strip sits over the viewport margin, outside the scrolled area, so it must be placed by
    // hand on each resize.
    void resizeEvent(QResizeEvent* event) override {
        QPlainTextEdit::resizeEvent(event);
        const QRect r = contentsRect();
        m_margin->setGeometry(QRect(r.left(), r.top(), MarginWidth(), r.height()));
    }
    void changeEvent(QEvent* event) override {
        QPlainTextEdit::changeEvent(event);
        // A new font changes the digits' width, so the margin is refitted.
        if (event->type() == QEvent::FontChange)
            FitMargin();
    }

private:
    class Margin : public QWidget {
    public:
        explicit Margin(NumberedText* text) : QWidget(text), m_text(text) {}
        QSize sizeHint() const override { return {m_text->MarginWidth(), 0}; }

    protected:
        void paintEvent(QPaintEvent* event) override { m_text->PaintMargin(event); }

    private:
        NumberedText* m_text;
    };

    void FitMargin() {
        setViewportMargins(MarginWidth(), 0, 0, 0);
        const QRect r = contentsRect();
        m_margin->setGeometry(QRect(r.left(), r.top(), MarginWidth(), r.height()));
    }

    void PaintMargin(QPaintEvent* event) {
        QPainter painter(m_margin);
        painter.fillRect(event->rect(), palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        QTextBlock block = firstVisibleBlock();
        // Block geometry is in document coordinates, and adding contentOffset gives the scrolled
        // position at which the strip draws.
        int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
        int bottom = top + qRound(blockBoundingRect(block).height());
        // Walks the blocks from the first visible one until past the repainted area, numbering
        // only those that meet it. A wrapped block is one block, so it gets one number, at its
        // top, and its whole height.
        while (block.isValid() && top <= event->rect().bottom()) {
            if (block.isVisible() && bottom >= event->rect().top())
                painter.drawText(0, top, m_margin->width() - 4, fontMetrics().height(), Qt::AlignRight,
                                 QString::number(block.blockNumber() + 1));
            block = block.next();
            top = bottom;
            bottom = top + qRound(blockBoundingRect(block).height());
        }
    }

    Margin* m_margin;
};

// The tags an import puts after a refused line (",( 계좌번호 오류 ) ", ",(금액오류)") in red, so
// that the eye finds why a line was refused before it reads the line.
class TagMarks : public QSyntaxHighlighter {
public:
    explicit TagMarks(QTextDocument* document) : QSyntaxHighlighter(document) {
        m_format.setForeground(QColor(0xb0, 0x00, 0x00));
        m_format.setFontWeight(QFont::Bold);
    }

protected:
    void highlightBlock(const QString& text) override {
        // A tag is a comma and a parenthesised run of 1 to 40 characters, each a non-bracket
        // character or a whole [..] group, followed by an optional blank. In "123,(금액오류) " the
        // marked part is ",(금액오류) ".
        static const QRegularExpression tag(QStringLiteral(R"(,\((?:[^()\[\]]|\[[^\]]*\]){1,40}\) ?)"));
        for (auto it = tag.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), m_format);
        }
    }

private:
    QTextCharFormat m_format;
};

} // namespace

ErrorTextDialog::ErrorTextDialog(const QString& errorFilePath, QWidget* parent) : QDialog(parent), m_path(errorFilePath) {
    setObjectName(QStringLiteral("ErrShowFrm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* numbered = new NumberedText(this);
    m_text = numbered;
    m_numbers = numbered->Numbers();
    m_text->setObjectName(QStringLiteral("RichEdit1"));
    m_text->setReadOnly(true);
    // A long line wraps: the tags at its end are seen without scrolling sideways.
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QFont fixed(QStringLiteral("NanumGothicCoding"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPointSize(10); // the workbench's size
    m_text->setFont(fixed);
    // The highlighter's parent is the document, which keeps it alive.
    new TagMarks(m_text->document());
    m_panel = new QLabel(QStringLiteral("[Esc] 종료"), this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setFixedHeight(28);
    m_panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_panel->setFrameShape(QFrame::Panel);
    m_panel->setFrameShadow(QFrame::Raised);
    layout->addWidget(m_text);
    layout->addWidget(m_panel);
    // Most of the screen, so that a wrapped line still reads as one.
    const QRect screen = (parent ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    resize(std::min(1100, screen.width() * 4 / 5), std::min(600, screen.height() * 3 / 5));
}

void ErrorTextDialog::Load() {
    // The box is cleared first, so a failed read leaves it empty rather than showing an earlier
    // file's text.
    m_text->clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + QDir::toNativeSeparators(m_path).toStdString() + ": " +
                                 file.errorString().toStdString());
    Show(file.readAll());
}

void ErrorTextDialog::Show(const QByteArray& lines) {
    setWindowTitle(QStringLiteral("Error내역 Display---") + QDir::toNativeSeparators(m_path));
    QString text = cp949::Decode(lines);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_text->setPlainText(text);
    // The cursor is moved to the start, so the file's first lines are the ones in view.
    m_text->moveCursor(QTextCursor::Start);
}

} // namespace belnorfb
