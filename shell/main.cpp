#include "ZarvoStyle.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(new ZarvoStyle);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vantrel"));
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
