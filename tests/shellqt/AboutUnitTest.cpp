// The about box: opened from the Help menu and closed with OK, the product name's shadow, the
// credits that move only while the box is up and start over, the licence shown as rich text.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include "AboutUnit.h"
#include "MainWindowTestSupport.h"
#include "support/QtTestClass.h"

using namespace vp;
using vp::test::Action;
using vp::test::ShellTestEnv;

namespace {

// The right-most column and the lowest row holding a pixel of exactly colour; (-1, -1) if none.
QPoint FarthestPixel(const QImage& image, QRgb colour) {
  QPoint far(-1, -1);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == colour) far = {std::max(far.x(), x), std::max(far.y(), y)};
  return far;
}

}  // namespace

class AboutUnitTest : public QObject {
  Q_OBJECT

 private slots:
  void helpMenuShowsTheBoxAndOkClosesIt();
  void productNameCastsItsShadowDownAndRight();
  void creditsMoveOnlyWhileShown();
  void creditsStartOverBelowOnceTheLastLineHasPassed();
  void licenceIsReadOnlyRichText();
  void screenshot();
};

void AboutUnitTest::helpMenuShowsTheBoxAndOkClosesIt() {
  ShellTestEnv env;
  auto main = env.MakeMain();
  QString caption;
  bool creditsRunning = false;
  int result = -1;
  env.hooks->ModalDialog = [&](QDialog& dialog) {
    QTimer::singleShot(0, &dialog, [&] {
      if (auto* about = qobject_cast<TfrmAbout*>(&dialog)) {
        caption = about->windowTitle();
        creditsRunning = about->pnlCredits->Running();
        QTest::mouseClick(about->btnOK, Qt::LeftButton);
      }
      if (dialog.isVisible()) dialog.reject();
    });
    result = dialog.exec();
    return result;
  };
  Action(*main, "aAbout")->trigger();
  QCOMPARE(caption, QStringLiteral("About Vellumpad 1.0"));
  QVERIFY(creditsRunning);
  QCOMPARE(result, int{QDialog::Accepted});
}

void AboutUnitTest::productNameCastsItsShadowDownAndRight() {
  TfrmAbout about(nullptr);
  const QImage image = about.lblProduct->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint blue = FarthestPixel(image, TVpShadowLabel::kTextColor);
  const QPoint silver = FarthestPixel(image, TVpShadowLabel::kShadowColor);
  QVERIFY(blue.x() >= 0 && silver.x() >= 0);
  // The blue copy lies over the silver one, 3 pixels to the left and 2 higher, so the silver
  // one shows past it on the right and at the bottom.
  QCOMPARE(silver - blue, QPoint(3, 2));
}

void AboutUnitTest::creditsMoveOnlyWhileShown() {
  TfrmAbout about(nullptr);
  TVpCreditsPanel* credits = about.pnlCredits;
  QCOMPARE(credits->Timer().interval(), 80);
  QVERIFY(!credits->Running());

  about.show();
  const int start = credits->TextTop();
  QTRY_VERIFY_WITH_TIMEOUT(credits->TextTop() < start, 2000);
  about.hide();
  QVERIFY(!credits->Running());
  const int stopped = credits->TextTop();
  QTest::qWait(250);
  QCOMPARE(credits->TextTop(), stopped);
}

void AboutUnitTest::creditsStartOverBelowOnceTheLastLineHasPassed() {
  TfrmAbout about(nullptr);
  TVpCreditsPanel* credits = about.pnlCredits;
  const int height = credits->contentsRect().height();
  QVERIFY(height > 0);
  // Readable at once: the first line starts inside the panel.
  QVERIFY(credits->TextTop() >= 0 && credits->TextTop() < height);

  // Two full rounds, one pixel per step; the only jump is the restart from below, which comes
  // when the last line's bottom has reached the top edge.
  int restarts = 0;
  for (int i = 0; i < 2 * (height + credits->TextHeight()) + 10; ++i) {
    const int before = credits->TextTop();
    credits->Step();
    const int after = credits->TextTop();
    if (after == before - 1) continue;
    QCOMPARE(before + credits->TextHeight(), 1);
    QCOMPARE(after, height);
    ++restarts;
  }
  QCOMPARE(restarts, 2);
}

void AboutUnitTest::licenceIsReadOnlyRichText() {
  TfrmAbout about(nullptr);
  QTextBrowser* licence = about.reLicence;
  QVERIFY(licence->isReadOnly());
  QCOMPARE(licence->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QCOMPARE(licence->frameShape(), QFrame::NoFrame);

  const QString text = licence->toPlainText();
  QVERIFY(text.contains(QStringLiteral("the Vellumpad authors")));
  // The markup was read, not shown: no tags in the text, and the warranty heading is bold.
  QVERIFY2(!text.contains(QLatin1Char('<')), qPrintable(text));
  const QTextDocument* doc = licence->document();
  const QTextCursor found = doc->find(QStringLiteral("No warranty."));
  QVERIFY(!found.isNull());
  QCOMPARE(found.charFormat().fontWeight(), int{QFont::Bold});
  const QTextCursor plain = doc->find(QStringLiteral("comes as it is"));
  QVERIFY(!plain.isNull());
  QVERIFY(plain.charFormat().fontWeight() < QFont::Bold);
}

void AboutUnitTest::screenshot() {
  const QByteArray dir = qgetenv("VP_SCREENSHOT_DIR");
  if (dir.isEmpty()) QSKIP("VP_SCREENSHOT_DIR is not set");
  TfrmAbout about(nullptr);
  const QString file = QString::fromLocal8Bit(dir) + QStringLiteral("/about.png");
  QVERIFY2(about.grab().save(file), qPrintable(file));
}

VP_QTEST_CLASS(AboutUnitTest)
#include "AboutUnitTest.moc"
