// Opening an address for the user: an opener that finds no browser or mail program is told in a
// message box naming the address, later and without the window waiting for it.

#include "platform/ui/OpenAddress.h"
#include "platform/ui/MessageBox.h"
#include "tests/common/FakeXdgOpen.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kSaid[] = "No web browser or mail program could open this address:\n";

class OpenAddressTest : public ::testing::Test {
protected:
    void TearDown() override { AfxSetMessageBoxHook({}); }

    // The texts of the message boxes shown from now on (answered OK at once).
    std::shared_ptr<std::vector<std::string>> RecordMessageBoxes()
    {
        auto texts = std::make_shared<std::vector<std::string>>();
        AfxSetMessageBoxHook([texts](CWnd*, const CString& text, const CString&, UINT) {
            texts->emplace_back(text);
            return IDOK;
        });
        return texts;
    }
};

} // namespace

TEST_F(OpenAddressTest, AnOpenerThatFindsNothingIsToldWithTheAddressOnceItEnds)
{
    CFakeXdgOpen opener;
    const auto texts = RecordMessageBoxes();
    const struct {
        const char* name;
        int nStatus;
        const char* address;
        std::string said;
    } rows[] = {
        {"opened", 0, "http://example.com/ok", ""},
        {"no browser", 3, "http://example.com/page", std::string(kSaid) + "http://example.com/page"},
        {"the mail program failed", 4, "mailto:?subject=Hi", std::string(kSaid) + "mailto:?subject=Hi"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        texts->clear();
        opener.Hold(row.nStatus);
        const std::size_t nBefore = opener.Calls().size();
        // The window goes on while the opener runs.
        EXPECT_TRUE(OpenAddressOrSay(nullptr, row.address));
        ASSERT_TRUE(opener.WaitForCalls(nBefore + 1));
        // What the opener gets is the address as given.
        EXPECT_EQ(std::string("1|") + row.address, opener.Calls()[nBefore]);
        QCoreApplication::processEvents();
        EXPECT_TRUE(texts->empty());
        opener.Release();
        if (row.said.empty()) {
            // Told of nothing: the next run's failure is the only box that comes.
            opener.Hold(3);
            OpenAddressOrSay(nullptr, "http://example.com/next");
            opener.Release();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !texts->empty(); }, 10000));
            EXPECT_EQ(std::vector<std::string>{std::string(kSaid) + "http://example.com/next"}, *texts);
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !texts->empty(); }, 10000));
            EXPECT_EQ(std::vector<std::string>{row.said}, *texts);
        }
    }
}
