#pragma once
// The real GUI library with headless answering on: alerts and folder choosers are recorded and
// answered from the test's queue, nothing is shown.
#include "dlls/trellis/TrellisHeadless.h"
#include "gui/TrellisInterface.h"

#include "base/TextConversions.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// What headless answering recorded since it was turned on, in order.
inline std::vector<TTrellisHeadlessRecord> HeadlessRecords()
{
    u32 count = 0;
    EXPECT_EQ(TrellisHeadless_CountRecords(&count), kTrellisOK);
    std::vector<TTrellisHeadlessRecord> records(count);
    for (u32 i = 0; i < count; ++i)
        EXPECT_EQ(TrellisHeadless_GetRecord(i, &records[i]), kTrellisOK);
    return records;
}

// An alert headless answering recorded, its texts in UTF-8.
struct THeadlessAlert
{
    std::string fTitle;
    std::string fMessage;
    bool operator==(const THeadlessAlert&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const THeadlessAlert& alert)
{
    return out << "[" << alert.fTitle << "] " << alert.fMessage;
}

// The alerts recorded since headless answering was turned on, in order.
inline std::vector<THeadlessAlert> HeadlessAlerts()
{
    std::vector<THeadlessAlert> alerts;
    for (const TTrellisHeadlessRecord& record : HeadlessRecords())
        if (record.fKind == kHeadlessAlert)
            alerts.push_back({NSTextPackage::UTF16ToUTF8(NSTextPackage::TUTF16String(record.fAlert.fTitle)),
                              NSTextPackage::UTF16ToUTF8(NSTextPackage::TUTF16String(record.fAlert.fMessage))});
    return alerts;
}

// "[title] message" a line each, for comparisons and failure messages.
inline std::string DescribeAlerts(const std::vector<THeadlessAlert>& alerts)
{
    std::ostringstream text;
    for (const THeadlessAlert& alert : alerts)
        text << alert << "\n";
    return text.str();
}

class HeadlessTrellisTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateTrellisInterface();
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
    }
    void TearDown() override
    {
        TrellisHeadless_Enable(0);
        ReleaseTrellisInterface();
    }

    static std::vector<TTrellisHeadlessRecord> Records() { return HeadlessRecords(); }
};
