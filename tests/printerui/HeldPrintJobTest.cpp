// The job a print page holds for its next start, through its own class: only a job of the page's
// printer type is printed, the refusal names both types, the task is named after the job's file
// until a name is given, and the record's facts are the job's own slice, not a later one.
#include "KivoHeldPrintJob.h"

#include <gtest/gtest.h>

namespace {

const QString kType = QStringLiteral("MORVO 2 PRO");
const QString kOther = QStringLiteral("MORVO 2");

KivoSliceResult slicedJob(const QString& type)
{
    KivoSliceResult job;
    job.filePath = QStringLiteral("/tmp/jobs/tray\\one.kvj");
    job.printerType = type;
    job.resinType = QStringLiteral("Grey");
    job.printSeconds = 3600;
    return job;
}

TEST(HeldPrintJob, OnlyAJobOfThePrintersTypeIsPrinted)
{
    struct Row
    {
        const char* name;
        bool held;
        QString slicedFor;
        QString printer;
        bool printable;
        QString refusal;
    };
    const Row rows[] = {
        {"nothing held", false, QString(), kType, false,
         QStringLiteral("Slice not found. Please slice a model first.")},
        {"sliced for this type", true, kType, kType, true, QString()},
        {"sliced for another type", true, kOther, kType, false,
         QStringLiteral("The scene was sliced for MORVO 2. Please slice it again for MORVO 2 PRO to print on this "
                        "printer.")},
        {"a page without a type", true, kType, QString(), false,
         QStringLiteral("The scene was sliced for MORVO 2 PRO. Please slice it again for  to print on this printer.")},
    };
    for (const Row& row : rows) {
        KivoHeldPrintJob held;
        if (row.held)
            held.hold(slicedJob(row.slicedFor));
        EXPECT_EQ(!held.filePathFor(row.printer).isEmpty(), row.printable) << row.name;
        if (!row.printable) {
            EXPECT_EQ(held.refusalText(row.printer), row.refusal) << row.name;
        }
    }
}

TEST(HeldPrintJob, TheTaskIsNamedAfterTheFileUntilANameIsGiven)
{
    KivoHeldPrintJob held;
    held.hold(slicedJob(kType));
    EXPECT_EQ(held.nameForStart(kType), QStringLiteral("trayone")) << "the base name, without backslashes";
    held.setTaskName(QStringLiteral("bracket"));
    EXPECT_EQ(held.nameForStart(kType), QStringLiteral("bracket")) << "a given name is kept";
    held.hold(slicedJob(kType));
    EXPECT_EQ(held.taskName(), QString()) << "a new job forgets the old job's name";
}

TEST(HeldPrintJob, TheRecordStartsFromTheJobsOwnSlice)
{
    KivoHeldPrintJob held;
    held.hold(slicedJob(kType));
    const KivoPrintJobFacts facts = held.factsFor(kType, QStringLiteral("SN1"), QStringLiteral("bracket"));
    EXPECT_EQ(facts.resinType, QStringLiteral("Grey"));
    EXPECT_EQ(facts.printSeconds, 3600);
    EXPECT_EQ(facts.printerSn, QStringLiteral("SN1"));
    EXPECT_EQ(facts.taskName, QStringLiteral("bracket"));

    // A bare job file has no slice facts: its record names an empty resin, not a null one.
    held.holdFile(QStringLiteral("/tmp/jobs/bare.kvj"), kType);
    const KivoPrintJobFacts bare = held.factsFor(kType, QStringLiteral("SN1"), QStringLiteral("bare"));
    EXPECT_FALSE(bare.resinType.isNull());
    EXPECT_TRUE(bare.resinType.isEmpty());
    EXPECT_EQ(held.filePathFor(kType), QStringLiteral("/tmp/jobs/bare.kvj"));
}

} // namespace
