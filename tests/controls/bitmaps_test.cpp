/*
 * Checks the control bitmaps both as raw resources and as LoadControlBitmap returns them, and that
 * a number without a picture yields a null image.
 */
#include <QImage>
#include <QTest>

#include "controls/qt/bitmaps.h"

class BitmapsTest : public QObject {
  Q_OBJECT

 private slots:
  void EveryBitmapHasItsSizeAndSixteenColours_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QSize>("size");
    const std::pair<int, QSize> table[] = {
        {1, {32, 32}},  {2, {32, 32}},  {3, {32, 32}},  {10, {16, 11}}, {11, {14, 11}},
        {20, {14, 11}}, {21, {12, 11}}, {30, {14, 11}}, {31, {12, 11}}, {40, {16, 11}},
        {41, {14, 11}}, {50, {13, 13}}, {51, {13, 13}},
    };
    for (const auto& [number, size] : table) {
      QTest::newRow(QByteArray::number(number).constData()) << number << size;
    }
  }
  void EveryBitmapHasItsSizeAndSixteenColours() {
    QFETCH(int, number);
    QFETCH(QSize, size);
    // Read straight from the resource, so a damaged picture is told apart from a loader error.
    const QImage raw(QStringLiteral(":/kvizor/bitmaps/%1.bmp").arg(number));
    QVERIFY(!raw.isNull());
    QCOMPARE(raw.size(), size);
    QVERIFY(raw.colorCount() <= 16);
    const QImage loaded = kvizor::LoadControlBitmap(number, QPalette());
    QCOMPARE(loaded.size(), size);
    // The background (top-left pixel) becomes the face colour.
    const QRgb face = QPalette().color(QPalette::Active, QPalette::Button).rgb();
    QCOMPARE(loaded.pixel(0, 0), face);
    // The centre must keep a colour of its own; otherwise a loader that painted the whole picture
    // in the face colour would pass.
    QVERIFY(loaded.pixel(size.width() / 2, size.height() / 2) != face);
  }

  void NoPictureForZeroOrAMissingNumber() {
    QVERIFY(kvizor::LoadControlBitmap(0, QPalette()).isNull());
    // 4 falls in the gap between 3 and 10 in the table above.
    QVERIFY(kvizor::LoadControlBitmap(4, QPalette()).isNull());
  }
};

QTEST_MAIN(BitmapsTest)
#include "bitmaps_test.moc"
