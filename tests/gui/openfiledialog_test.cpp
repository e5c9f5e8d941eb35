// The open-file dialog of 파일열기 and 결과반영 over a data folder as the imports leave it.
#include "common/windows/openfiledialog.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <ostream>

using namespace belnorfb;

// The texts in a failure message.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

namespace {

void Write(const QString& path, int bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, 'x'));
}

TEST(OpenFileDialog, ListsTheClientFilesReadablyWithoutTheImportsErrorFiles) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString client = QStringLiteral("대성정밀급여.txt");
    const QString longName = QStringLiteral("행복마을아파트관리사무소-2026년12월분-관리비-출금의뢰자료.txt");
    ASSERT_NO_FATAL_FAILURE(Write(data.filePath(client), 994));
    ASSERT_NO_FATAL_FAILURE(Write(data.filePath(longName), 40960000 / 1000));
    ASSERT_NO_FATAL_FAILURE(Write(data.filePath(QStringLiteral("대성정밀-이체오류자료-20261215.txt")), 120));
    ASSERT_NO_FATAL_FAILURE(Write(data.filePath(QStringLiteral("이체오류자료-.txt")), 120));
    ASSERT_TRUE(QDir(data.path()).mkdir(QStringLiteral("지난달")));

    const auto dialog = ClientFileDialog(nullptr, QStringLiteral("파일열기"), data.path(),
                                         QStringLiteral("텍스트파일 (*.txt *.TXT);;모든파일 (*)"));
    dialog->show();
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr);
    const QAbstractItemModel* model = list->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(list->rootIndex()) >= 3; }, 5000));
    QTest::qWait(100); // the columns fitted once the folder is read

    QMap<QString, QStringList> rows; // name: size, type, date as listed
    for (int r = 0; r < model->rowCount(list->rootIndex()); ++r) {
        const QModelIndex name = model->index(r, 0, list->rootIndex());
        QStringList cells;
        for (int column = 1; column <= 3; ++column)
            cells << model->index(r, column, list->rootIndex()).data().toString();
        rows.insert(name.data().toString(), cells);
        // Every text whole in its column.
        for (int column = 0; column <= 3; ++column) {
            const QModelIndex cell = model->index(r, column, list->rootIndex());
            const int room = list->header()->sectionSize(column);
            const int needed = list->fontMetrics().horizontalAdvance(cell.data().toString()) +
                               (column == 0 ? list->iconSize().width() + 8 : 0);
            EXPECT_GE(room, needed) << cell.data().toString().toStdString();
        }
    }
    QStringList listed{client, longName, QStringLiteral("지난달")};
    listed.sort();
    EXPECT_EQ(rows.keys(), listed) << "the import's error files stay out of the list";
    const QString modified =
        QFileInfo(data.filePath(client)).lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    EXPECT_EQ(rows.value(client), (QStringList{QStringLiteral("1 KB"), QStringLiteral("txt 파일"), modified}));
    EXPECT_EQ(rows.value(longName).value(0), QStringLiteral("40 KB"));
    EXPECT_EQ(rows.value(QStringLiteral("지난달")).value(1), QStringLiteral("폴더"));
    QStringList heads;
    for (int column = 0; column <= 3; ++column)
        heads << model->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(heads, (QStringList{QStringLiteral("이름"), QStringLiteral("크기"), QStringLiteral("종류"),
                                  QStringLiteral("수정한 날짜")}));
    // The error files stay where they are written.
    EXPECT_TRUE(QFile::exists(data.filePath(QStringLiteral("이체오류자료-.txt"))));
}

TEST(OpenFileDialog, SizesInKilobytesAsTheDeskShowsThem) {
    const struct {
        qint64 bytes;
        const char16_t* shown;
    } cases[] = {{0, u"0 KB"},    {1, u"1 KB"},    {994, u"1 KB"},
                 {1024, u"1 KB"}, {1025, u"2 KB"}, {40960000, u"40,000 KB"}};
    for (const auto& c : cases)
        EXPECT_EQ(ClientFilesModel::SizeText(c.bytes), QString::fromUtf16(c.shown)) << c.bytes;
}

} // namespace
