#include <QApplication>
#include <QLabel>

// Stand-in until the application shell arrives.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label("Kovra Planetarium");
    label.resize(400, 200);
    label.show();
    return app.exec();
}
