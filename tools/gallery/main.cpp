// kvizor-gallery DIR: draws every control in each of its states and every
// kind of message box into PNG files in DIR, for looking at them.
#include <QApplication>
#include <QDir>
#include <QTextStream>

#include "gallery.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    QTextStream(stderr) << "usage: kvizor-gallery DIR\n";
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  if (!dir.exists() && !QDir().mkpath(dir.path())) {
    QTextStream(stderr) << "cannot create " << dir.path() << "\n";
    return 1;
  }
  return kvizor::gallery::WriteGallery(dir) ? 0 : 1;
}
