/*
 * Checks the faces that stand in for the font names of the window designs: that the dialog face is
 * really there, has the Russian letters and is narrow enough for the captions.
 */
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

#include "shell/qt/fonts.h"

class FontsTest : public QObject {
  Q_OBJECT

 private slots:
  void DialogFaceIsInstalledAndElevenPixels() {
    const QFont font = kvizor::DialogFontBold();
    QCOMPARE(font.pixelSize(), 11);
    QVERIFY(font.bold());
    // QFontInfo names the font in actual use, so a face that is not installed shows up as another
    // family.
    QCOMPARE(QFontInfo(font).family(), kvizor::FaceFor(QStringLiteral("MS Sans Serif")));
  }

  // Captions of the windows must fit their design widths in the dialog face.
  void DesignCaptionsFit_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::newRow("station label") << "Пункт тестирования (от 001 до 999)" << 218;
    // A caption may take 67 of the 75 pixels.
    QTest::newRow("button") << "Отмена" << 75 - 8;
    QTest::newRow("report") << "Отчёт" << 75 - 8;
  }
  void DesignCaptionsFit() {
    QFETCH(QString, caption);
    QFETCH(int, width);
    const QFontMetrics metrics(kvizor::DialogFontBold());
    QVERIFY2(metrics.horizontalAdvance(caption) <= width,
             qPrintable(QStringLiteral("%1 px").arg(metrics.horizontalAdvance(caption))));
  }

  void CyrillicGlyphsExist() {
    const QFontMetrics metrics(kvizor::DialogFontBold());
    // Ё, ё and № are listed as well because they lie outside the unbroken Unicode range from А to
    // я.
    for (QChar c :
         QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя№")) {
      QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
    }
  }

  void FaceNamesMap_data() {
    QTest::addColumn<QString>("design");
    QTest::addColumn<QString>("ours");
    // The expected names come from FaceFor too, so the rows fix which design names share a face,
    // not what it is called.
    const QString sans = kvizor::FaceFor(QStringLiteral("MS Sans Serif"));
    QTest::newRow("arial") << "Arial" << sans;
    QTest::newRow("unknown") << "Whatever" << sans;
    QTest::newRow("courier") << "Courier New" << kvizor::FaceFor(QStringLiteral("Lucida Console"));
  }
  void FaceNamesMap() {
    QFETCH(QString, design);
    QFETCH(QString, ours);
    QCOMPARE(kvizor::FaceFor(design), ours);
  }

  void MonoAndSerifDiffer() {
    const QString sans = kvizor::FaceFor(QStringLiteral("MS Sans Serif"));
    QVERIFY(kvizor::FaceFor(QStringLiteral("Courier New")) != sans);
    QVERIFY(kvizor::FaceFor(QStringLiteral("Times New Roman")) != sans);
  }
};

QTEST_MAIN(FontsTest)
#include "fonts_test.moc"
