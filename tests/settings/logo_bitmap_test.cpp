// Logo packing from bitmap files of every depth and row order, against lines worked
// out from the picture bit by bit.
#include "settings/logo_bitmap.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "bmp_fixture.h"

namespace {

struct Case {
  int bpp;
  bool topDown;
};

TEST(LogoBitmap, EveryDepthAndRowOrderPacksToTheLinesOfThePicture) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const Case cases[] = {{1, false}, {8, false}, {16, false}, {24, false}, {32, false}, {24, true}, {32, true}, {8, true}};
  const struct {
    int w, h;      // picture
    int W, H;      // upload
  } sizes[] = {{3, 2, 3, 2}, {100, 50, 100, 50}, {3, 2, 10, 3}, {100, 50, 96, 40}, {100, 50, 13, 1}};
  for (const Case& c : cases)
    for (const auto& s : sizes) {
      SCOPED_TRACE(testing::Message() << c.bpp << " bit" << (c.topDown ? " top-down " : " ") << s.w << "x" << s.h
                                      << " at " << s.W << "x" << s.H);
      const QString path = dir.filePath(QStringLiteral("p%1_%2.bmp").arg(c.bpp).arg(c.topDown));
      ASSERT_TRUE(bmptest::WriteFile(path, bmptest::MakeBmp(s.w, s.h, c.bpp, c.topDown, bmptest::Pattern)));
      const std::optional<QImage> image = settings::LoadLogoBitmap(path);
      ASSERT_TRUE(image);
      EXPECT_EQ(image->width(), s.w);
      EXPECT_EQ(image->height(), s.h);
      EXPECT_EQ(settings::PackLogo(*image, s.W, s.H), bmptest::ExpectedLines(s.w, s.h, bmptest::Pattern, s.W, s.H));
    }
}

TEST(LogoBitmap, LineCutsAndFill) {
  const QImage white = [] {
    QImage i(200, 4, QImage::Format_RGB32);
    i.fill(Qt::white);
    return i;
  }();
  QImage black(16, 2, QImage::Format_RGB32);
  black.fill(Qt::black);
  // 16 x 2 black: one line, four FF bytes and twenty zero bytes.
  EXPECT_EQ(settings::PackLogo(black, 16, 2), std::vector<std::string>{"FFFFFFFF" + std::string(40, '0')});
  // 12 black pixels: FF F0; 12 white: 00 00.
  EXPECT_EQ(settings::PackLogo(black, 12, 1)[0].substr(0, 4), "FFF0");
  EXPECT_EQ(settings::PackLogo(white, 12, 1)[0].substr(0, 4), "0000");
  // Exactly 24 bytes: one line; 48 bytes: two; 25 bytes: a second line of one byte.
  EXPECT_EQ(settings::PackLogo(white, 192, 1).size(), 1u);
  EXPECT_EQ(settings::PackLogo(white, 192, 2).size(), 2u);
  const std::vector<std::string> lines = settings::PackLogo(white, 200, 1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], std::string(48, '0'));
  // Columns past the picture are printed.
  const std::vector<std::string> wide = settings::PackLogo(white, 208, 1);
  EXPECT_EQ(wide[1].substr(0, 4), "00FF");  // bytes 24 (x 192..199) and 25 (x 200..207)
  EXPECT_TRUE(settings::PackLogo(white, 0, 5).empty());
}

TEST(LogoBitmap, AFileThatIsNoBitmapDoesNotLoad) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("x.bmp"));
  ASSERT_TRUE(bmptest::WriteFile(path, QByteArray("BM not a picture")));
  EXPECT_FALSE(settings::LoadLogoBitmap(path));
  EXPECT_FALSE(settings::LoadLogoBitmap(dir.filePath(QStringLiteral("missing.bmp"))));
}

}  // namespace
