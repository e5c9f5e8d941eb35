// Which names in data/ are an import's error files, kept out of the open dialog's list.
#include "core/paths.h"

#include <gtest/gtest.h>

using namespace belnorfb;

TEST(ImportErrorFileName, TheNamesTheImportsWriteAndNoClientFile) {
    const struct {
        const char16_t* name;
        bool errorFile;
    } cases[] = {
        // The workbenches' and the group manager's error files, as they name them.
        {u"한빛상사-이체오류자료-20261214.txt", true},
        {u"대성정밀공업(주)-이체오류자료-20301216.txt", true},
        {u"이체오류자료-.txt", true},
        // A company name with a hyphen of its own.
        {u"가람-상사-이체오류자료-20261214.txt", true},
        // Client files, the error data export and other names that only look alike.
        {u"대성정밀급여.txt", false},
        {u"Err_2026-12-15.txt", false},
        {u"이체오류자료.txt", false},
        {u"이체오류자료-정리.csv", false},
        {u"이체오류자료-20261214.txt.bak", false},
        {u"관리비이체오류자료-1.txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsImportErrorFileName(QString::fromUtf16(c.name)), c.errorFile)
            << QString::fromUtf16(c.name).toStdString();
}
