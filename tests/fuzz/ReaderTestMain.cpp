// Main of the sanitizer build of the reader tests: the parsers need no GUI, so a core
// application is enough and leak checks see no window-system libraries.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
