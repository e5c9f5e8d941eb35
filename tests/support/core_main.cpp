// Test main for the widget-free tests: a core application object, UTF-8 output.
#include "support/temp_home.h"

#include <QCoreApplication>
#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (belnorfb::testing::StoresOnServer() && belnorfb::testing::TestServer().isEmpty()) {
        std::fprintf(stderr, "skipped: no test server (scripts/pg-test-cluster sets BELNORFB_TEST_PG)\n");
        return belnorfb::testing::kSkipReturnCode;
    }
    return RUN_ALL_TESTS();
}
