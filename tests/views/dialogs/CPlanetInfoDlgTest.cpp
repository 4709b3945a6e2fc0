// The Planet info dialog and its picture file "image.dat".

#include "../ViewTestSupport.h"

#include "controls/CMemoryPicture.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "res/PrintingResources.h"
#include "views/common/CPlanetInfoDlg.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const QString kImageFile = QStringLiteral(KP_TEST_PROGRAM_DATA_DIR "/image.dat");

// One picture inside the file: the index of its body and the byte range it takes up.
struct Part {
    const char* name;
    int body, offset, size;
};
// The pictures follow one another without gaps: Mercury starts at 23846, where the Sun's 23846
// bytes end, and Venus at 23846 + 21135 = 44981. Index 3, the Earth, has no picture.
constexpr Part kParts[] = {{"Sun", 0, 0, 23846},         {"Mercury", 1, 23846, 21135},  {"Venus", 2, 44981, 38738},
                           {"Mars", 4, 83719, 27236},    {"Jupiter", 5, 110955, 25965}, {"Saturn", 6, 136920, 19901},
                           {"Uranus", 7, 156821, 20972}, {"Neptune", 8, 177793, 21012}};

class CPlanetInfoDlgTest : public GlobalStateFixture {
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        static bool registered = false;
        if (!registered) {
            registered = true;
            KpRegisterPrintingResources();
        }
        const char* old = std::getenv("KP_PROGRAM_DATA");
        // The text is copied before UseDataFolder changes the variable, since setenv may
        // invalidate the pointer from getenv. The flag beside it tells an unset variable from an
        // empty one, so that TearDown can unset it again.
        m_OldData = old ? old : "";
        m_bHadData = old != nullptr;
        UseDataFolder(KP_TEST_PROGRAM_DATA_DIR);
        g_ProgramState.m_nNorthZero = 0;
    }
    void TearDown() override
    {
        if (m_bHadData)
            setenv("KP_PROGRAM_DATA", m_OldData.c_str(), 1);
        else
            unsetenv("KP_PROGRAM_DATA");
        GlobalStateFixture::TearDown();
    }
    static void UseDataFolder(const char* dir) { setenv("KP_PROGRAM_DATA", dir, 1); }

    // What one opening of the dialog showed, copied out so that it can be checked after the window
    // is gone.
    struct Shown {
        std::vector<std::string> labels, values;
        bool picture = false;
        CRect size;
    };
    static Shown Open(int body)
    {
        // The dialog takes its body from this global, so it has to be set before Create.
        g_ProgramState.m_nSelPlanet = body;
        CPlanetInfoDlg dlg;
        Shown shown;
        EXPECT_TRUE(dlg.Create(CPlanetInfoDlg::IDD));
        for (int i = 0; i < dlg.m_list.GetItemCount(); ++i) {
            shown.labels.emplace_back(static_cast<LPCTSTR>(dlg.m_list.GetItemText(i, 0)));
            shown.values.emplace_back(static_cast<LPCTSTR>(dlg.m_list.GetItemText(i, 1)));
        }
        shown.picture = dlg.m_bPictureLoaded == 1;
        shown.size = dlg.m_rcPicture;
        dlg.DestroyWindow();
        // The dialog object outlives its window, so its members can still be read: destroying the
        // window must have released both pictures and cleared the pointers.
        EXPECT_EQ(dlg.m_pPicture, nullptr);
        EXPECT_EQ(dlg.m_pBkBitmap, nullptr);
        return shown;
    }

    std::string m_OldData;
    bool m_bHadData = false;
};

} // namespace

TEST_F(CPlanetInfoDlgTest, ImageFileHoldsEightCompleteJpegsAtTheirOffsets)
{
    QFile file(kImageFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    // The last part ends at 177793 + 21012 = 198805, so there is nothing after Neptune's picture.
    ASSERT_EQ(data.size(), 198805);
    for (const Part& p : kParts) {
        SCOPED_TRACE(p.name);
        const QByteArray jpeg = data.mid(p.offset, p.size);
        EXPECT_TRUE(jpeg.startsWith("\xFF\xD8\xFF\xFE")); // a comment segment right after the start
        // The end marker of a JPEG. With the start marker above it shows that the offset and size
        // in the table cut out exactly one picture.
        EXPECT_TRUE(jpeg.endsWith("\xFF\xD9"));
        QImage image;
        ASSERT_TRUE(image.loadFromData(jpeg, "JPEG"));
        // 300 x 205 is also the picture size that the dialog reports for Uranus in a later test.
        EXPECT_LE(image.width(), 300);
        EXPECT_LE(image.height(), 205);
        // The body sits in the middle on black: a lit centre, a dark corner.
        EXPECT_GT(qGray(image.pixel(image.width() / 2, image.height() / 2)), 60);
        EXPECT_LT(qGray(image.pixel(2, 2)), 20);
    }
    // The colours tell the bodies apart: Mars is red, Neptune blue.
    QImage mars, neptune;
    mars.loadFromData(data.mid(83719, 27236), "JPEG");
    neptune.loadFromData(data.mid(177793, 21012), "JPEG");
    // This point is close to the middle of a 300 x 205 picture and so lies on the planet, not on
    // the black around it.
    const QColor m = mars.pixelColor(150, 110), n = neptune.pixelColor(150, 110);
    EXPECT_GT(m.red(), m.blue());
    EXPECT_GT(n.blue(), n.red());
    // Saturn's ring division shows on the near half of the ring, in front of the globe, and is
    // hidden behind the globe on the far half.
    QImage saturn;
    saturn.loadFromData(data.mid(136920, 19901), "JPEG");
    // Both points are on the centre column. At y 71 the bright globe covers the division, and at y
    // 134 the dark gap crosses in front of the globe.
    EXPECT_GT(qGray(saturn.pixel(150, 71)), 180);
    EXPECT_LT(qGray(saturn.pixel(150, 134)), 130);
}

TEST_F(CPlanetInfoDlgTest, BackgroundBitmapIsATenPixelBlackSquare)
{
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(139));
    BITMAP info{};
    bitmap.GetBitmap(&info);
    EXPECT_EQ(info.bmWidth, 10);
    EXPECT_EQ(info.bmHeight, 10);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    int notBlack = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            notBlack += dc.GetPixel(x, y) != RGB(0, 0, 0);
    EXPECT_EQ(notBlack, 0);
    // Puts the context's own bitmap back, so that it no longer holds the test's bitmap when both
    // are destroyed.
    dc.SelectObject(pOld);
}

TEST_F(CPlanetInfoDlgTest, PlanetShowsPictureAndSeventeenRows)
{
    CSkyState& sky = g_SkyState;
    sky.m_strBodyName[7] = "Uranus";
    sky.m_dAltitude[7] = -5.5;
    sky.m_dAzimuth[7] = 200;
    sky.m_dDistance[7] = 19.5;
    sky.m_dRadius[7] = 19.2;
    // Azimuths are now counted from the north: the stored 200 becomes 200 + 180 - 360 = 20, which
    // the row for the azimuth must show.
    g_ProgramState.m_nNorthZero = 1;
    const Shown s = Open(7);
    EXPECT_TRUE(s.picture);
    EXPECT_EQ(s.size.right, 300);
    EXPECT_EQ(s.size.bottom, 205);
    ASSERT_EQ(s.values.size(), 17u);
    // These rows are blank separators between the groups; the row numbers checked below depend on
    // them.
    for (int empty : {0, 2, 5, 8, 11}) {
        EXPECT_EQ(s.labels[static_cast<size_t>(empty)], "");
        EXPECT_EQ(s.values[static_cast<size_t>(empty)], "");
    }
    EXPECT_EQ(s.labels[1], "Planet");
    EXPECT_EQ(s.values[1], "Uranus");
    EXPECT_EQ(s.values[3], static_cast<LPCTSTR>(CAstroEngine().FormatAngle(-5.5, 1)));
    EXPECT_EQ(s.values[4], static_cast<LPCTSTR>(CAstroEngine().FormatAngle(20, 0)));
    EXPECT_EQ(s.labels[9], "Distance Earth");
    EXPECT_EQ(s.values[9], "19.50000 AU");
    EXPECT_EQ(s.values[10], "19.20000 AU");
    EXPECT_EQ(s.labels[15], "Temparature");
    EXPECT_EQ(s.values[14], "15 882 miles / 25 559 km");
    EXPECT_EQ(s.values[16], "8.69 m/s\u00b2 / 0.886 x Earth");

    // The Sun uses the same 17 row positions, but its heading says Star and a fact that does not
    // apply shows a dash.
    const Shown sun = Open(0);
    EXPECT_TRUE(sun.picture);
    EXPECT_EQ(sun.labels[1], "Star");
    EXPECT_EQ(sun.values[12], "-");
    EXPECT_EQ(sun.values[14], "695 700km = 109 x Earth");
}

TEST_F(CPlanetInfoDlgTest, WholeListStandsBelowThePictureWithoutScrolling)
{
    g_ProgramState.m_nSelPlanet = 5;
    CPlanetInfoDlg dlg;
    ASSERT_TRUE(dlg.Create(CPlanetInfoDlg::IDD));
    // Without a picture the position check below would prove nothing, so the test stops here.
    ASSERT_EQ(dlg.m_bPictureLoaded, 1);
    CRect list;
    dlg.m_list.GetWindowRect(&list);
    dlg.ScreenToClient(&list);
    // The list's top, turned into dialog coordinates, has to clear the picture's height plus 3
    // pixels.
    EXPECT_GE(list.top, 3 + dlg.m_rcPicture.bottom);
    EXPECT_GE(dlg.m_list.GetCountPerPage(), 17);
    CRect last;
    // Index 16 is the last of the 17 rows. Its whole rectangle must end inside the list's client
    // area, so a row that is cut off at the bottom fails as well.
    ASSERT_TRUE(dlg.m_list.GetItemRect(16, &last, LVIR_BOUNDS));
    CRect inner;
    dlg.m_list.GetClientRect(&inner);
    EXPECT_LE(last.bottom, inner.bottom);
    dlg.DestroyWindow();
}

TEST_F(CPlanetInfoDlgTest, NoPictureOrFactsWithoutABodyOrAWholeFile)
{
    struct Case {
        const char* name;
        int body;
    };
    // The Earth and the Moon are bodies without a picture, while 11 and -1 are outside the range.
    // In all four cases the list keeps its 17 rows, and the facts in rows 12 to 16 stay blank.
    for (const Case& c : {Case{"Earth", 3}, Case{"Moon", 10}, Case{"past the end", 11}, Case{"negative", -1}}) {
        SCOPED_TRACE(c.name);
        const Shown s = Open(c.body);
        EXPECT_FALSE(s.picture);
        ASSERT_EQ(s.values.size(), 17u);
        for (size_t row = 12; row < 17; ++row)
            EXPECT_EQ(s.values[row], "");
    }

    // A file one byte short or long, or none at all: the list without the picture.
    QFile whole(kImageFile);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray data = whole.readAll();
    QTemporaryDir dir;
    UseDataFolder(dir.path().toUtf8().constData());
    // The file sizes are 198804 and 198806 bytes; the empty array stands for no file at all.
    for (const QByteArray& bytes : {data.left(data.size() - 1), data + "x", QByteArray()}) {
        SCOPED_TRACE(bytes.size());
        // Removing the old file first leaves the folder empty in the last round, where nothing is
        // written.
        QFile::remove(dir.filePath("image.dat"));
        if (!bytes.isEmpty()) {
            // The file object ends with this block, which closes it and flushes the bytes before
            // the dialog reads them.
            QFile out(dir.filePath("image.dat"));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        const Shown s = Open(5);
        EXPECT_FALSE(s.picture);
        EXPECT_EQ(s.values.size(), 17u);
        // Jupiter's facts are still listed, so they do not depend on the picture file.
        EXPECT_EQ(s.values[13], "\t 9h 55m 30s");
    }
}
