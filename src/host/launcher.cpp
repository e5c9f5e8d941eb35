#include "host/launcher.h"

#include "common/qtui.h"
#include "core/paths.h"
#include "core/store.h"
#include "plugins/entry_api.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLibrary>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <stdexcept>

namespace belnorfb {

QString PluginPath(const QString& plugin) {
    return QCoreApplication::applicationDirPath() + u'/' + plugin;
}

bool CallPlugin(const QString& plugin, const QString& argument) {
    QLibrary library(PluginPath(plugin));
    if (!library.load())
        throw std::runtime_error("cannot load the plug-in " + plugin.toStdString() + ": " +
                                 library.errorString().toStdString());
    const QByteArray symbol = QByteArrayLiteral("p_") + plugin.toLatin1();
    auto entry = reinterpret_cast<BelnorfbEntryFunction>(library.resolve(symbol.constData()));
    if (!entry)
        throw std::runtime_error("the plug-in " + plugin.toStdString() + " has no entry " + symbol.toStdString());
    const QByteArray text = argument.toUtf8();
    return entry(text.constData());
    // The library stays loaded, as a host keeps its plug-ins for the session.
}

Launcher::Launcher(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Launcher"));
    setWindowTitle(QStringLiteral("belnorfb - 대량이체 업무"));
    QFont f(QStringLiteral("NanumGothic"));
    f.setPointSize(11);
    setFont(f);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("대량이체 업무"), this);
    QFont big = f;
    big.setPointSize(16);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title);
    struct Entry {
        const char16_t* plugin;
        const char16_t* caption;
        QStyle::StandardPixmap icon;
    };
    const Entry entries[] = {
        {u"ferrin", u"대량입금 (입금 화면)", QStyle::SP_ArrowDown},
        {u"ostrel", u"대량출금 (출금 화면)", QStyle::SP_ArrowUp},
        {u"gruvel", u"출금그룹관리", QStyle::SP_DirIcon},
    };
    for (const Entry& e : entries) {
        const QString plugin = QString::fromUtf16(e.plugin);
        auto* button = new QPushButton(style()->standardIcon(e.icon), QString::fromUtf16(e.caption), this);
        button->setObjectName(plugin);
        button->setMinimumHeight(44);
        connect(button, &QPushButton::clicked, this, [this, plugin] { Call(plugin); });
        layout->addWidget(button);
    }
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_status->setText(QStringLiteral("Home: ") + QDir::toNativeSeparators(HomeFolder()) + QStringLiteral("\nStore: ") +
                      QDir::toNativeSeparators(Store::AliasTarget()));
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_status);
    layout->addStretch();
    resize(420, 300);
}

void Launcher::Call(const QString& plugin) {
    QtUi ui;
    Guard(ui, [&] { CallPlugin(plugin); });
}

} // namespace belnorfb
