// How a header line of a printed page makes room for a long place name.

#include "PrintTestSupport.h"

#include "views/printing/CPageTitle.h"
#include "views/printing/CPageTools.h"

#include <QTemporaryDir>

#include <string>

namespace {

CString WithoutBlanks(CString text)
{
    text.Remove(' ');
    return text;
}

CString Repeated(const std::string& words, size_t length)
{
    std::string text;
    while (text.size() < length)
        text += words;
    return CString(text.substr(0, length).c_str());
}

// Names up to the longest a location can have: 30 characters typed into the location editor,
// and from the online list a name, a region and a country of up to 99 characters each.
CString LongestPlace()
{
    std::string name;
    while (name.size() < 99 * 2)
        name += "\xC3\x9C"
                "berlingen Gro\xC3\x9F"
                "stadt ";
    return CString(name.substr(0, 99 * 2 - 1).c_str()) + ", " + CString(std::string(99, 'r').c_str()) + ", " +
           CString(std::string(99, 'c').c_str());
}

TEST(CPageTitleTest, ThePlaceGivesWayWhileTheLeadStaysWholeInsideTheRoom)
{
    QTemporaryDir dir;
    CPdfPage page(dir.filePath("title.pdf"), 100, DMORIENT_LANDSCAPE);
    ASSERT_TRUE(page.ok);
    CPageTools tools(&page.dc);
    page.dc.SelectObject(tools.MakeFont("Times New Roman", 28, 600));
    const int full = 100 * 28 / 100;
    const CString lead = "Geocentric view for 11.02.2021 AD  12:00:00 (Localtime in ";
    const CRect room(40, 0, page.Width() - 4, 60);
    struct Case {
        const char* name;
        CString place;
        bool smaller, twoLines, ellipsis;
    };
    const Case cases[] = {
        {"short", "Berlin", false, false, false},
        {"longest typed", "Thousand Oaks, California, USA", false, false, false},
        {"44 characters", "San Francisco de Campeche, Campeche, Mexico", true, false, false},
        {"61 characters", "Llanfairpwllgwyngyll, Isle of Anglesey, Wales, United Kingdom", true, false, false},
        {"99 characters", Repeated("Sankt Johann im Pongau ", 99), true, true, false},
        {"longest downloaded", LongestPlace(), true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPageTitle title(page.dc, CPoint(40, 20), lead, c.place, ")", room, tools.TextHeight());
        ASSERT_FALSE(title.m_Pieces.empty());
        // The lead comes first, whole and in the full size.
        EXPECT_EQ(title.m_Pieces[0].text.Left(lead.GetLength()), lead);
        EXPECT_EQ(title.m_Pieces[0].height, full);
        CString shown = title.m_Pieces[0].text.Mid(lead.GetLength());
        bool smaller = false;
        for (size_t i = 0; i < title.m_Pieces.size(); ++i) {
            const CPageTitle::Piece& piece = title.m_Pieces[i];
            SCOPED_TRACE(piece.text);
            if (i > 0)
                shown += piece.text;
            smaller = smaller || piece.height < full;
            EXPECT_GE(piece.height, tools.TextHeight());
            EXPECT_GE(piece.box.left, room.left);
            EXPECT_GE(piece.box.top, room.top);
            EXPECT_LE(piece.box.right, room.right);
            EXPECT_LE(piece.box.bottom, room.bottom);
            for (size_t j = i + 1; j < title.m_Pieces.size(); ++j) {
                CRect common;
                EXPECT_FALSE(common.IntersectRect(&piece.box, &title.m_Pieces[j].box)) << title.m_Pieces[j].text;
            }
        }
        EXPECT_EQ(smaller, c.smaller);
        EXPECT_EQ(title.m_Pieces.size(), c.twoLines ? 3u : c.smaller ? 2u : 1u);
        // Every character of the place is there, but where an ellipsis ends the second line.
        EXPECT_EQ(shown.Right(1), ")");
        const int ellipsis = shown.Find("\xE2\x80\xA6");
        EXPECT_EQ(ellipsis >= 0, c.ellipsis);
        if (ellipsis < 0) {
            EXPECT_EQ(WithoutBlanks(shown), WithoutBlanks(c.place + ")"));
        } else {
            const CString kept = WithoutBlanks(shown.Left(ellipsis));
            EXPECT_EQ(WithoutBlanks(c.place).Left(kept.GetLength()), kept);
            EXPECT_GT(kept.GetLength(), 100);
        }
    }
}

} // namespace
