// Helpers of the edit-library tests.
#include "tests/controls/edits/edit_testing.h"

#include <QDir>
#include <QImage>

namespace mv::test {

void typeKeys(QWidget* w, const QString& keys, bool navigation) {
  for (QChar c : keys) {
    // For letters and digits Qt's key code equals the upper-case character, so "a" is sent as
    // Key_A while its text stays "a".
    int qtKey = c.toUpper().unicode();
    QString text(c);
    switch (c.unicode()) {
      case u'\b': qtKey = Qt::Key_Backspace; break;
      // Delete carries no text, unlike Backspace, which keeps its control character.
      case u'\x7f': qtKey = Qt::Key_Delete; text.clear(); break;
      case u'-': qtKey = Qt::Key_Minus; break;
      case u'+': qtKey = Qt::Key_Plus; break;
      case u'.': qtKey = Qt::Key_Period; break;
      case u',': qtKey = Qt::Key_Comma; break;
      default: break;
    }
    // Without navigation these four characters are typed as themselves.
    if (navigation) {
      switch (c.unicode()) {
        case u'<': qtKey = Qt::Key_Left; text.clear(); break;
        case u'>': qtKey = Qt::Key_Right; text.clear(); break;
        case u'^': qtKey = Qt::Key_Home; text.clear(); break;
        case u'$': qtKey = Qt::Key_End; text.clear(); break;
        default: break;
      }
    }
    key(w, qtKey, Qt::NoModifier, text);
  }
}

void screenshot(QWidget* w, const char* file) {
  // A failed ASSERT leaves this helper only; the calling test goes on.
  ASSERT_NE(w, nullptr);
  const QImage image = w->grab().toImage();
  ASSERT_FALSE(image.isNull());
  const QString path = QDir::current().filePath(QString::fromUtf8(file));
  EXPECT_TRUE(image.save(path)) << path.toStdString();
}

}  // namespace mv::test
