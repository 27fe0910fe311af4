/*
 * Checks the samples that ToneSamples builds for a pitch, a length and a rate: silence first, then
 * a tone with soft edges. The checks read the numbers alone, so neither a sound device nor an
 * application object is needed.
 */
#include <QTest>
#include <algorithm>
#include <cstdlib>

#include "platform/qt/pulse_beeper.h"

class SignalToneTest : public QObject {
  Q_OBJECT

 private slots:
  void ToneHasItsLeadLengthAndPitch_data() {
    QTest::addColumn<int>("hz");
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("rate");
    QTest::newRow("error signal") << 500 << 50 << 48000;
    QTest::newRow("other pitch") << 1000 << 100 << 44100;
  }
  void ToneHasItsLeadLengthAndPitch() {
    QFETCH(int, hz);
    QFETCH(int, ms);
    QFETCH(int, rate);
    const auto samples = kvizor::ToneSamples(hz, ms, rate);
    // 20 ms of silence: 960 samples at 48000, followed by 48000 * 50 / 1000 = 2400 of tone.
    const int lead = rate * 20 / 1000;
    QCOMPARE(int(samples.size()), lead + rate * ms / 1000);
    QVERIFY(std::all_of(samples.begin(), samples.begin() + lead, [](auto s) { return s == 0; }));
    // Sign changes: two per period.
    int crossings = 0;
    for (std::size_t i = lead + 1; i < samples.size(); ++i) {
      if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
    }
    // 500 Hz for 50 ms gives 2 * 500 * 50 / 1000 = 50 changes; the slack of 2 allows for crossings
    // at the ends.
    const int expected = 2 * hz * ms / 1000;
    QVERIFY2(std::abs(crossings - expected) <= 2, qPrintable(QString::number(crossings)));
  }

  void ToneFadesInAndOutWithoutClipping() {
    const auto samples = kvizor::ToneSamples(500, 50, 48000);
    const std::size_t lead = 960, fade = 240;
    const auto peak = [&](std::size_t from, std::size_t to) {
      int most = 0;
      // Widened to int first, so that -32768 has a positive counterpart.
      for (std::size_t i = from; i < to; ++i) most = std::max(most, std::abs(int(samples[i])));
      return most;
    };
    const int middle = peak(lead + fade, samples.size() - fade);
    QVERIFY(middle > 8000 && middle < 32767);
    // 20 samples are a twelfth of the 240 in the fade, so the level must still be low.
    QVERIFY(peak(lead, lead + 20) < middle / 4);
    QVERIFY(peak(samples.size() - 20, samples.size()) < middle / 4);
  }
};

QTEST_APPLESS_MAIN(SignalToneTest)
#include "signal_tone_test.moc"
