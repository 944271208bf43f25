// SPDX-License-Identifier: GPL-3.0-or-later
// How the windows look on any desktop: every text of the timer's windows (a selected line too),
// its password window and the report window reads on its background (a contrast of at least 4.5:1,
// measured on the pixels drawn) under light and dark themes, also when the theme changes while they
// are open; the main window's picture has no box of its own colour around it and is drawn for the
// screen's scale; the windows take their places from the top-left corner of the work area. The
// screens are Qt's offscreen ones, laid out by screens-below-panels.json: the primary screen's work
// area starts at (40, 30), as below a panel at the top and beside one at the left.
#include "gui/TimerFixture.h"
#include "platform/LayoutColours.h"
#include "report/ui/DayChartWidget.h"
#include "report/ui/ReportWindow.h"
#include "support/TestSupport.h"
#include "timer/ui/LineListView.h"
#include "timer/ui/PasswordWindow.h"
#include "timer/ui/Picture.h"
#include "timer/ui/Resources.h"
#include "timer/ui/StatusPanels.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace timer;

namespace {

// Before the application object is made: the screens of this test.
[[maybe_unused]] const bool ScreensLaidOut = [] {
    qputenv("QT_QPA_PLATFORM",
            "offscreen:configfile=" VAROZ_SOURCE_DIR "/tests/gui/screens-below-panels.json");
    return true;
}();

// The primary screen's work area starts here.
const QPoint WorkAreaCorner(40, 30);

struct Theme {
    const char* name;
    // Changes the colours of the palette Qt starts with (its own light one).
    std::function<void(QPalette&)> colour;
};

void PrintTo(const Theme& theme, std::ostream* os) {
    *os << theme.name;
}

void setColours(QPalette& palette,
                std::initializer_list<std::pair<QPalette::ColorRole, QRgb>> roles) {
    for (const auto& [role, rgb] : roles)
        palette.setColor(role, QColor(rgb));
}

// The palette Qt's GTK theme makes of Adwaita-dark: the windows dark, the tooltips left at Qt's
// pale yellow with black text.
void adwaitaDark(QPalette& p) {
    setColours(p, {{QPalette::Window, 0x323232},
                   {QPalette::WindowText, 0xf0f0f0},
                   {QPalette::Base, 0x242424},
                   {QPalette::AlternateBase, 0x2b2b2b},
                   {QPalette::Text, 0xf0f0f0},
                   {QPalette::Button, 0x323232},
                   {QPalette::ButtonText, 0xf0f0f0},
                   {QPalette::Light, 0x4b4b4b},
                   {QPalette::Midlight, 0x2a2a2a},
                   {QPalette::Mid, 0x262626},
                   {QPalette::Dark, 0x212121},
                   {QPalette::Shadow, 0x191919},
                   {QPalette::Highlight, 0x308cc6},
                   {QPalette::HighlightedText, 0xf0f0f0},
                   {QPalette::PlaceholderText, 0xf0f0f0},
                   {QPalette::ToolTipBase, 0xffffdc},
                   {QPalette::ToolTipText, 0x000000}});
}

const Theme Themes[] = {
    {"Light", [](QPalette&) {}},
    {"AdwaitaDarkThroughGtk", adwaitaDark},
    // qt6ct's dark scheme: dark tooltips with white text.
    {"DarkWithDarkTooltips",
     [](QPalette& p) {
         setColours(p, {{QPalette::Window, 0x222020},
                        {QPalette::WindowText, 0xffffff},
                        {QPalette::Base, 0x3d3d3d},
                        {QPalette::Text, 0xffffff},
                        {QPalette::Button, 0x424245},
                        {QPalette::ButtonText, 0xffffff},
                        {QPalette::Light, 0x979797},
                        {QPalette::Midlight, 0x5e5c5b},
                        {QPalette::Mid, 0x4a4947},
                        {QPalette::Dark, 0x302f2e},
                        {QPalette::Shadow, 0xe7e4e0},
                        {QPalette::Highlight, 0x12608a},
                        {QPalette::HighlightedText, 0xf9f9f9},
                        {QPalette::ToolTipBase, 0x3f3f36},
                        {QPalette::ToolTipText, 0xffffff}});
     }},
    // A theme whose tooltip colours do not read on each other: the layout's own pair stands in.
    {"DarkWithUnreadableTooltips",
     [](QPalette& p) {
         adwaitaDark(p);
         p.setColor(QPalette::ToolTipText, QColor(0xf0f0f0));
     }},
};

// A text measured on the window's pixels.
struct Measured {
    std::string where;
    QString text;
    double contrast;
};

std::ostream& operator<<(std::ostream& out, const Measured& m) {
    return out << m.where << " \"" << m.text.toStdString() << "\": " << m.contrast << ":1";
}

// Measures each text of a window on its picture as drawn: in the region of the text, the
// background is the colour most pixels have, and the text's colour the one that stands out most
// from it (anti-aliased edges stand out less).
class ContrastCheck {
public:
    explicit ContrastCheck(QWidget* window) : window_(window) {
        window->ensurePolished();
        image_ = window->grab().toImage();
    }

    std::vector<Measured> all() {
        for (QLabel* label : visible<QLabel>())
            if (!label->text().isEmpty())
                measure(label, label->text(), label->contentsRect());
        for (QAbstractButton* button : visible<QAbstractButton>()) {
            // Only the text, not the button's frame.
            QRect text = button->fontMetrics().boundingRect(button->text());
            text.moveCenter(button->rect().center());
            measure(button, button->text(), text & button->rect().adjusted(3, 3, -3, -3));
        }
        for (LineListView* view : visible<LineListView>()) {
            QWidget* viewport = view->viewport();
            const QPoint origin = viewport->mapTo(view, QPoint());
            // The selected first line in sight apart, on the selection's colour; the lines below
            // it on the box's, where they have a text.
            const int line = view->firstVisibleLine();
            const QRect first = view->characterRect(line, 0);
            measure(
                view, view->list().displayLine(line) + QStringLiteral(" (selected)"),
                QRect(origin + QPoint(0, first.top()), QSize(viewport->width(), first.height())));
            QString below;
            for (int next = line + 1; next < line + view->visibleLineCount(); ++next)
                below += view->list().displayLine(next);
            if (!below.trimmed().isEmpty())
                measure(view, below.left(20),
                        QRect(origin + QPoint(0, first.bottom() + 1),
                              QSize(viewport->width(), viewport->height() - first.bottom() - 1)));
        }
        for (StatusPanels* panels : visible<StatusPanels>())
            for (int panel = 0; panel < panels->panelCount(); ++panel)
                measure(panels, panels->panelText(panel),
                        panels->panelTextRect(panel).adjusted(0, 3, 0, -3));
        for (QLineEdit* edit : visible<QLineEdit>())
            if (!edit->text().isEmpty())
                measure(edit, edit->text(), edit->rect().adjusted(4, 4, -4, -4));
        for (report::DayChartWidget* chart : visible<report::DayChartWidget>())
            measure(chart, QStringLiteral("chart"), chart->rect());
        return measured_;
    }

    // The colour most pixels of a region of the window have.
    QColor background(const QWidget* control, const QRect& region) const {
        QHash<QRgb, int> counts;
        forEachPixel(control, region, [&](QRgb pixel) { ++counts[pixel]; });
        QRgb most = 0;
        int mostCount = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > mostCount)
                std::tie(most, mostCount) = std::pair(it.key(), it.value());
        return QColor(most);
    }

private:
    template <typename Control> std::vector<Control*> visible() const {
        std::vector<Control*> found;
        for (Control* control : window_->findChildren<Control*>())
            if (control->isVisibleTo(window_))
                found.push_back(control);
        return found;
    }

    void forEachPixel(const QWidget* control, const QRect& region,
                      const std::function<void(QRgb)>& visit) const {
        const QRect inWindow =
            QRect(control->mapTo(window_, region.topLeft()), region.size()) & image_.rect();
        for (int y = inWindow.top(); y <= inWindow.bottom(); ++y)
            for (int x = inWindow.left(); x <= inWindow.right(); ++x)
                visit(image_.pixel(x, y));
    }

    void measure(const QWidget* control, const QString& text, const QRect& region) {
        const QColor back = background(control, region);
        double most = 1;
        forEachPixel(control, region, [&](QRgb pixel) {
            most = std::max(most, platform::contrastRatio(back, QColor(pixel)));
        });
        std::ostringstream where;
        where << window_->objectName().toStdString() << "/" << control->objectName().toStdString()
              << " (" << control->metaObject()->className() << ")";
        measured_.push_back({where.str(), text, most});
    }

    QWidget* window_;
    QImage image_;
    std::vector<Measured> measured_;
};

class ColoursAndPlaces : public TimerFixture {
protected:
    ColoursAndPlaces() : lightPalette_(QApplication::palette()) {}
    ~ColoursAndPlaces() override { QApplication::setPalette(lightPalette_); }

    void useTheme(const Theme& theme) {
        QPalette palette = lightPalette_;
        theme.colour(palette);
        QApplication::setPalette(palette);
        // The widgets are told of the change from the event loop.
        QCoreApplication::processEvents();
    }

    // The timer's windows as the program builds them, and the others, each shown.
    std::vector<QWidget*> windows() {
        if (!password_) {
            password_ = std::make_unique<PasswordWindow>();
            password_->setObjectName(QStringLiteral("password"));
            report::HistoryFiles files;
            files.allTimeHistory = testing_support::crlf(
                {"2", "30.11.2026  -  7:00:00", "damaged", "14.12.2026  -  8:30:00", ""});
            files.dayHistory = testing_support::crlf({"1", "2:00:00", ""});
            files.settings = testing_support::crlf(
                {"opt", "1:00:00", "0:15:00", "15.12.2026", "8:00:00", "13:00:00", "19:00:00"});
            report_ = std::make_unique<report::ReportWindow>(
                report::parseHistory(files),
                report::DateRange{QDate(2026, 11, 30), QDate(2026, 12, 15)});
            report_->setObjectName(QStringLiteral("report"));
        }
        // The first line in sight of every line list selected, drawn in the theme's selection
        // colour.
        for (QWidget* window : std::initializer_list<QWidget*>{&mainWindow(), &app->historyWindow(),
                                                               &app->informationWindow()})
            for (LineListView* view : window->findChildren<LineListView*>())
                view->selectLines(view->firstVisibleLine(), view->firstVisibleLine());
        std::vector<QWidget*> all{&mainWindow(),         &app->settingsWindow(),
                                  &app->historyWindow(), &app->informationWindow(),
                                  password_.get(),       report_.get()};
        mainWindow().setObjectName(QStringLiteral("main"));
        app->settingsWindow().setObjectName(QStringLiteral("settings"));
        app->historyWindow().setObjectName(QStringLiteral("history"));
        app->informationWindow().setObjectName(QStringLiteral("information"));
        return all;
    }

    // Every text of every window, with at least the number of texts the windows have.
    void expectEveryTextReadable() {
        int texts = 0;
        for (QWidget* window : windows()) {
            for (const Measured& m : ContrastCheck(window).all()) {
                ++texts;
                EXPECT_GE(m.contrast, platform::LeastContrast) << m;
            }
        }
        // The main window alone has a dozen; the windows are not empty of texts.
        EXPECT_GT(texts, 40);
    }

    QPalette lightPalette_;
    std::unique_ptr<PasswordWindow> password_;
    std::unique_ptr<report::ReportWindow> report_;
};

class ThemedWindows : public ColoursAndPlaces, public testing::WithParamInterface<Theme> {};

TEST_P(ThemedWindows, EveryTextReadsOnItsBackground) {
    useTheme(GetParam());
    installDataFiles("15.12.2026");
    drive.write("mhf.his", testing_support::crlf({"2", "0:12:04", "1:12:04", "", ""}));
    start();
    expectEveryTextReadable();
}

TEST_P(ThemedWindows, EveryTextStillReadsWhenTheThemeChangesWhileTheWindowsAreOpen) {
    installDataFiles("15.12.2026");
    drive.write("mhf.his", testing_support::crlf({"2", "0:12:04", "1:12:04", "", ""}));
    start();
    windows();
    useTheme(GetParam());
    expectEveryTextReadable();
    // The pair is the new theme's, not the one the windows were built with.
    const platform::ColourPair tooltip = platform::tooltipColours(QApplication::palette());
    for (QWidget* window :
         {static_cast<QWidget*>(&mainWindow()), static_cast<QWidget*>(&app->settingsWindow())}) {
        EXPECT_EQ(window->palette().color(QPalette::Window), tooltip.background);
        EXPECT_EQ(window->palette().color(QPalette::WindowText), tooltip.text);
    }
}

TEST_P(ThemedWindows, PictureShowsTheWindowBackgroundAroundIt) {
    useTheme(GetParam());
    installDataFiles();
    MainWindow& window = start();
    const QImage drawn = window.grab().toImage();
    auto* picture = control<Picture>("picture");
    const QColor behind = window.palette().color(QPalette::Window);
    const QPoint corner = picture->mapTo(&window, QPoint(0, 0));
    // The picture's corners are where its drawing leaves the background: 54 x 37 pixels.
    for (const QPoint at :
         {corner, corner + QPoint(53, 0), corner + QPoint(0, 36), corner + QPoint(53, 36)})
        EXPECT_EQ(drawn.pixelColor(at), behind) << at.x() << "," << at.y();
    // And the drawing is there: a quarter of the picture at least is not the background.
    int drawing = 0;
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 54; ++x)
            drawing += drawn.pixelColor(corner + QPoint(x, y)) != behind;
    EXPECT_GT(drawing, 54 * 37 / 4);
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemedWindows, testing::ValuesIn(Themes),
                         [](const testing::TestParamInfo<Theme>& info) { return info.param.name; });

TEST(LayoutColours, ContrastRatioIsThatOfTheGuidelines) {
    EXPECT_DOUBLE_EQ(platform::contrastRatio(Qt::black, Qt::white), 21.0);
    EXPECT_DOUBLE_EQ(platform::contrastRatio(Qt::white, Qt::black), 21.0);
    EXPECT_DOUBLE_EQ(platform::contrastRatio(QColor(0x77, 0x77, 0x77), QColor(0x77, 0x77, 0x77)),
                     1.0);
    // The report's light text on the pale yellow of the tooltips.
    EXPECT_NEAR(platform::contrastRatio(QColor(0xf0f0f0), QColor(0xffffdc)), 1.1, 0.05);
    // Grey #767676 is the lightest that reads on white.
    EXPECT_NEAR(platform::contrastRatio(QColor(0x767676), Qt::white), 4.54, 0.01);
}

struct PairCase {
    const char* name;
    platform::ColourPair given;
    // Whether the background given stays (the text always does).
    bool keepsBackground;
};

void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.name;
}

class MadeReadable : public testing::TestWithParam<PairCase> {};

TEST_P(MadeReadable, ReadsAndKeepsWhatItCan) {
    const platform::ColourPair given = GetParam().given;
    const platform::ColourPair made = platform::madeReadable(given);
    EXPECT_GE(platform::contrastRatio(made.background, made.text), platform::LeastContrast);
    EXPECT_EQ(made.background == given.background, GetParam().keepsBackground);
    EXPECT_EQ(made.text, given.text);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, MadeReadable,
    testing::Values(PairCase{"AlreadyReadable", {QColor(0x1c5fa0), QColor(0xffffff)}, true},
                    // Qt's own selection: white on #308cc6 is 3.7:1; the blue is deepened.
                    PairCase{"LightTextOnMidBlue", {QColor(0x308cc6), QColor(0xffffff)}, false},
                    PairCase{"DarkTextOnDarkGrey", {QColor(0x505050), QColor(0x202020)}, false},
                    // The greys between, under which only black or only white reads.
                    PairCase{"GreyTextOnGrey", {QColor(0x7a7a7a), QColor(0x767676)}, false},
                    PairCase{"DarkerGreyTextOnGrey", {QColor(0x7a7a7a), QColor(0x737373)}, false}),
    [](const testing::TestParamInfo<PairCase>& info) { return info.param.name; });

TEST(LayoutColours, TooltipColoursAreTheThemesWhereTheyRead) {
    QPalette theme;
    theme.setColor(QPalette::ToolTipBase, QColor(0x3f3f36));
    theme.setColor(QPalette::ToolTipText, QColor(0xffffff));
    EXPECT_EQ(platform::tooltipColours(theme).background, QColor(0x3f3f36));
    EXPECT_EQ(platform::tooltipColours(theme).text, QColor(0xffffff));
    theme.setColor(QPalette::ToolTipText, QColor(0x505048));
    EXPECT_EQ(platform::tooltipColours(theme).background, QColor(0xffffe1));
    EXPECT_EQ(platform::tooltipColours(theme).text, QColor(Qt::black));
}

TEST_F(ColoursAndPlaces, WindowsTakeTheirPlacesInTheWorkArea) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().topLeft(), WorkAreaCorner);
    installDataFiles();
    MainWindow& window = start();
    EXPECT_EQ(window.frameGeometry().topLeft(), WorkAreaCorner + QPoint(-1, -1));
    app->historyWindow().showWindow();
    EXPECT_EQ(app->historyWindow().frameGeometry().topLeft(), WorkAreaCorner + QPoint(-1, 0));
    app->settingsWindow().showWindow();
    EXPECT_EQ(app->settingsWindow().frameGeometry().topLeft(), WorkAreaCorner + QPoint(22, 28));
    // Centred in the work area, not on the screen's origin.
    InformationWindow& information = app->informationWindow();
    information.showWindow();
    EXPECT_TRUE(QRect(WorkAreaCorner, QSize(1000, 700)).contains(information.frameGeometry()));
}

struct ScaleCase {
    const char* name;
    const char* screen;
    qreal ratio;
    QSize pixels;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

class PictureScale : public ColoursAndPlaces, public testing::WithParamInterface<ScaleCase> {};

TEST_P(PictureScale, IsDrawnInTheScreensPixels) {
    installDataFiles();
    MainWindow& window = start();
    QScreen* screen = nullptr;
    for (QScreen* each : QGuiApplication::screens())
        if (each->name() == QString::fromLatin1(GetParam().screen))
            screen = each;
    ASSERT_NE(screen, nullptr);
    window.move(screen->availableGeometry().topLeft() + QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.screen() == screen; }));
    auto* picture = control<Picture>("picture");
    picture->repaint();
    EXPECT_EQ(picture->drawn().devicePixelRatio(), GetParam().ratio);
    EXPECT_EQ(picture->drawn().size(), GetParam().pixels);
    // The layout's size whatever the scale.
    EXPECT_NEAR(picture->drawn().deviceIndependentSize().width(), 54, 0.5);
    EXPECT_NEAR(picture->drawn().deviceIndependentSize().height(), 37, 0.5);
    // The picture drawn for the scale, not one picture scaled up: at 2 it is the one drawn for
    // twice the pixels, pixel for pixel.
    if (GetParam().ratio == 2) {
        QImage expected = mainWindowPicture(2).toImage();
        EXPECT_EQ(picture->drawn().toImage(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PictureScale,
    testing::Values(ScaleCase{"One", "primary", 1, QSize(54, 37)},
                    ScaleCase{"OneAndAHalf", "scaled-by-1.5", 1.5, QSize(81, 56)},
                    ScaleCase{"Two", "scaled-by-2", 2, QSize(108, 74)}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

} // namespace
