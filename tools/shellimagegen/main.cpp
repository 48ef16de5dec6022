// Draws the title bar's pictures into resources/image: the logo, the logo text, the login-menu
// strip and one picture per state (normal, hover, pressed, checked) of the page tabs, help and
// account buttons. Run after changing a drawing: kivo_shellimagegen <resources/image folder>.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <functional>

namespace {

QString g_outDir;

void save(const QImage& image, const QString& name)
{
    const QString path = g_outDir + "/" + name;
    QTextStream(stdout) << (image.save(path, "PNG") ? "wrote " : "FAILED ") << path << "\n";
}

QImage draw(int w, int h, const std::function<void(QPainter&)>& paint)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paint(painter);
    return image;
}

const QColor kBlue(0, 161, 222);
const QColor kGrey(91, 91, 91);

struct State
{
    const char* name;
    QColor colour;
    bool underline;
};

const State kStates[] = {
    {"normal", kGrey, false},
    {"hover", QColor(140, 140, 140), false},
    {"pressed", QColor(55, 200, 255), false},
    {"checked", kBlue, true},
};

// The page buttons' backgrounds, shared by the three pages: their names are the buttons' own
// translated texts, drawn by the style sheet over these, so no picture holds a word. Hovered and
// pressed get a faint tile, the checked page a bar under its name.
void pageTab()
{
    for (const State& state : kStates) {
        save(draw(100, 40,
                  [&](QPainter& p) {
                      if (qstrcmp(state.name, "hover") == 0 || qstrcmp(state.name, "pressed") == 0) {
                          p.setPen(Qt::NoPen);
                          p.setBrush(QColor(0, 161, 222, qstrcmp(state.name, "hover") == 0 ? 18 : 40));
                          p.drawRoundedRect(QRectF(4, 3, 92, 30), 5, 5);
                      }
                      if (state.underline)
                          p.fillRect(QRect(20, 36, 60, 3), kBlue);
                  }),
             QString("page_tab_%1.png").arg(state.name));
    }
}

void helpButton()
{
    for (const State& state : kStates) {
        save(draw(18, 18, [&](QPainter& p) {
                 p.setPen(QPen(state.colour, 1.6));
                 p.drawEllipse(QRectF(1, 1, 16, 16));
                 QFont font("Carlito");
                 font.setBold(true);
                 font.setPixelSize(13);
                 p.setFont(font);
                 p.drawText(QRect(0, 0, 18, 18), Qt::AlignCenter, "?");
             }),
             QString("title_help_%1.png").arg(state.name));
    }
}

void accountButton()
{
    for (const State& state : kStates) {
        save(draw(18, 20, [&](QPainter& p) {
                 p.setPen(Qt::NoPen);
                 p.setBrush(state.colour);
                 p.drawEllipse(QRectF(5, 1, 8, 8));
                 QPainterPath body;
                 body.moveTo(1, 19);
                 body.cubicTo(1, 9, 17, 9, 17, 19);
                 body.closeSubpath();
                 p.drawPath(body);
             }),
             QString("title_account_%1.png").arg(state.name));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: kivo_shellimagegen <resources/image folder>\n";
        return 2;
    }
    g_outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_outDir);

    save(draw(32, 32, [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kBlue);
             p.drawRoundedRect(QRectF(1, 1, 30, 30), 7, 7);
             QFont font("Carlito");
             font.setBold(true);
             font.setPixelSize(22);
             p.setFont(font);
             p.setPen(Qt::white);
             p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, "K");
         }),
         "title_logo.png");
    save(draw(60, 26, [](QPainter& p) {
             QFont font("Carlito");
             font.setBold(true);
             font.setPixelSize(22);
             p.setFont(font);
             p.setPen(kGrey);
             p.drawText(QRect(0, 0, 60, 26), Qt::AlignVCenter | Qt::AlignLeft, "Kivo");
         }),
         "title_logo_text.png");
    // The login-menu button's strip: four 18 x 18 frames.
    save(draw(72, 18, [](QPainter& p) {
             for (int frame = 0; frame < 4; ++frame) {
                 p.setPen(QPen(kStates[frame].colour, 2));
                 for (int row = 0; row < 3; ++row)
                     p.drawLine(frame * 18 + 3, 4 + row * 5, frame * 18 + 15, 4 + row * 5);
             }
         }),
         "title_logmenu.png");
    pageTab();
    helpButton();
    accountButton();
    return 0;
}
