#include "SwfReader.h"
#include "tools/portal/PortalServer.h"
#include "tools/portal/SwfGames.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSet>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <filesystem>
#include <gtest/gtest.h>
#include <httplib.h>
#include <memory>
#include <thread>

// Plays the portal's generated movies in the Flash player the client ships, in a web view:
// every movie must load, and clicks must change what the movie shows.
namespace {

} // namespace

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << text.toStdString();
}
QT_END_NAMESPACE

namespace {

const char* const Harness = R"(<!DOCTYPE html><html><head><style>html,body{margin:0;overflow:hidden}
#box{width:550px;height:400px}</style>
<script>window.RufflePlayer={config:{autoplay:"on",unmuteOverlay:"hidden",splashScreen:false,
preferredRenderer:"canvas",letterbox:"off",contextMenu:"off"}};</script>
<script src="/ruffle/ruffle.js"></script></head><body><div id="box"></div><script>
var player = null;
function loadGame(url) {
  var box = document.getElementById('box');
  box.innerHTML = '';
  player = window.RufflePlayer.newest().createPlayer();
  player.style.width = '550px';
  player.style.height = '400px';
  box.appendChild(player);
  player.load({url: url});
  return 1;
}
function state() {
  if (!player) return 'none';
  var panic = player.shadowRoot && player.shadowRoot.querySelector('#panic');
  if (panic) return 'panic ' + panic.innerText.slice(0, 200);
  return player.readyState == 2 && player.metadata ? 'frames ' + player.metadata.numFrames : 'loading';
}
function canvas() {
  var c = player.shadowRoot.querySelector('canvas');
  return c && c.width > 0 ? c : null;
}
// Stage coordinates (550 x 400) to the canvas' pixels and to the page.
function pixel(x, y) {
  var c = canvas();
  if (!c) return '';
  var d = c.getContext('2d').getImageData(Math.floor(x * c.width / 550), Math.floor(y * c.height / 400), 1, 1).data;
  return d[0] + ',' + d[1] + ',' + d[2];
}
function tap(x, y) {
  var c = canvas();
  if (!c) return 0;
  var r = c.getBoundingClientRect();
  var at = {clientX: r.left + x * r.width / 550, clientY: r.top + y * r.height / 400, bubbles: true, composed: true,
            pointerId: 1, pointerType: 'mouse', isPrimary: true};
  c.dispatchEvent(new PointerEvent('pointermove', Object.assign({button: -1, buttons: 0}, at)));
  c.dispatchEvent(new PointerEvent('pointerdown', Object.assign({button: 0, buttons: 1}, at)));
  c.dispatchEvent(new PointerEvent('pointerup', Object.assign({button: 0, buttons: 0}, at)));
  return 1;
}
</script></body></html>)";

class PlayerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!std::filesystem::exists(std::string(PELO_RUFFLE_DIR) + "/ruffle.js"))
            return;
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        s_portal = std::make_unique<PortalServer>(PortalServer::Options{});
        std::string error;
        ASSERT_TRUE(s_portal->start(error)) << error;
        s_page = std::make_unique<httplib::Server>();
        s_page->set_mount_point("/ruffle", PELO_RUFFLE_DIR);
        s_page->Get("/player.html",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content(Harness, "text/html"); });
        const int port = s_page->bind_to_any_port("127.0.0.1");
        s_thread = std::thread([] { s_page->listen_after_bind(); });

        s_view = std::make_unique<QWebEngineView>();
        s_view->page()->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        s_view->resize(550, 400);
        s_view->show();
        QEventLoop loop;
        QObject::connect(s_view.get(), &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        s_view->setUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/player.html").arg(port)));
        loop.exec();
    }

    static void TearDownTestSuite()
    {
        s_view.reset();
        if (s_page)
            s_page->stop();
        if (s_thread.joinable())
            s_thread.join();
        s_page.reset();
        s_portal.reset();
    }

    void SetUp() override
    {
        if (!s_view)
            GTEST_SKIP() << "the Flash player's files are missing at " << PELO_RUFFLE_DIR;
    }

    static void wait(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    static QString js(const QString& script)
    {
        QVariant out;
        bool done = false;
        s_view->page()->runJavaScript(script, [&](const QVariant& r) {
            out = r;
            done = true;
        });
        QElapsedTimer t;
        t.start();
        while (!done && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return out.toString();
    }

    // Loads a game and waits until it plays; the player's state text.
    static QString load(int contentId)
    {
        js(QStringLiteral("loadGame('%1/flash/%2.swf')")
               .arg(QString::fromStdString(s_portal->hosts().assets))
               .arg(contentId));
        QString state;
        for (int i = 0; i < 500; ++i) {
            state = js(QStringLiteral("state()"));
            if (state.startsWith(QLatin1String("frames")) || state.startsWith(QLatin1String("panic")))
                break;
            wait(20);
        }
        return state;
    }

    static QString pixelAt(int x, int y) { return js(QStringLiteral("pixel(%1,%2)").arg(x).arg(y)); }

    // Waits until the pixel differs from the given colour (the player draws on its own clock).
    static QString pixelChangedFrom(const QString& before, int x, int y)
    {
        QString now = pixelAt(x, y);
        for (int i = 0; i < 100 && now == before; ++i) {
            wait(20);
            now = pixelAt(x, y);
        }
        return now;
    }

    // A click as the player sees it: pointer events at a stage position.
    static void click(int x, int y)
    {
        js(QStringLiteral("tap(%1,%2)").arg(x).arg(y));
        wait(100);
    }

    static QString pixelBecomes(int x, int y, const QString& expected)
    {
        QString now = pixelAt(x, y);
        for (int i = 0; i < 100 && now != expected; ++i) {
            wait(20);
            now = pixelAt(x, y);
        }
        return now;
    }

    static QString rgb(int r, int g, int b) { return QStringLiteral("%1,%2,%3").arg(r).arg(g).arg(b); }

    static inline std::unique_ptr<PortalServer> s_portal;
    static inline std::unique_ptr<httplib::Server> s_page;
    static inline std::thread s_thread;
    static inline std::unique_ptr<QWebEngineView> s_view;
};

TEST_F(PlayerTest, EveryGameLoads)
{
    for (const CatalogueGame& g : s_portal->catalogue().games()) {
        if (g.pcGame)
            continue;
        const int frames = SwfReader::read(SwfGames::make(g.contentId)).frameCount;
        EXPECT_EQ(load(g.contentId), QStringLiteral("frames %1").arg(frames)) << g.contentId;
    }
}

TEST_F(PlayerTest, LampChangesColourOnEveryClickAndFillsTheBar)
{
    const int id = 1004; // a lamp: the disc takes the palette's colours from the content number on
    ASSERT_EQ(SwfGames::kindOf(id), SwfGames::Lamp);
    ASSERT_TRUE(load(id).startsWith(QLatin1String("frames")));
    const QString colours[]
        = { rgb(0x8E, 0x44, 0xAD), rgb(0x16, 0xA0, 0x85), rgb(0xD3, 0x54, 0x00), rgb(0x34, 0x49, 0x5E) };
    EXPECT_EQ(pixelBecomes(275, 170, colours[0]), colours[0]);
    EXPECT_EQ(pixelBecomes(80, 368, rgb(0xDD, 0xDD, 0xDD)), rgb(0xDD, 0xDD, 0xDD)) << "the empty part of the bar";
    for (int i = 1; i <= 4; ++i) {
        click(275, 315);
        // After the fourth colour the lamp starts again.
        EXPECT_EQ(pixelBecomes(275, 170, colours[i % 4]), colours[i % 4]) << "click " << i;
    }
    EXPECT_EQ(pixelBecomes(80, 368, rgb(0xF1, 0xC4, 0x0F)), rgb(0xF1, 0xC4, 0x0F)) << "the score bar grew";
    EXPECT_EQ(pixelAt(528, 20), pixelAt(20, 20)) << "the stage itself keeps its size";
}

TEST_F(PlayerTest, ScreensFollowTheClickedButtons)
{
    const int id = 1002; // three screens; the right square is number id % 3
    ASSERT_EQ(SwfGames::kindOf(id), SwfGames::Screens);
    ASSERT_TRUE(load(id).startsWith(QLatin1String("frames")));
    const int right = 125 + 150 * (id % 3);
    const int wrong = 125 + 150 * ((id + 1) % 3);
    const QString background = rgb(204, 209, 214); // the stage colour of this number
    ASSERT_EQ(pixelBecomes(right, 190, background), background);

    click(275, 190); // the start button
    const QString square = pixelChangedFrom(background, right, 190);
    EXPECT_NE(square, background) << "the puzzle screen shows its squares";
    click(wrong, 190);
    wait(300);
    EXPECT_EQ(pixelAt(right, 190), square) << "a wrong square keeps the puzzle";
    click(right, 190);
    EXPECT_EQ(pixelBecomes(275, 190, rgb(0xF1, 0xC4, 0x0F)), rgb(0xF1, 0xC4, 0x0F)) << "the star of the last screen";
    click(275, 190);
    EXPECT_EQ(pixelBecomes(right, 190, background), background) << "the star leads back to the start";
}

TEST_F(PlayerTest, SpinnerStopsAndStartsOnClicks)
{
    const int id = 1003;
    ASSERT_EQ(SwfGames::kindOf(id), SwfGames::Spinner);
    ASSERT_TRUE(load(id).startsWith(QLatin1String("frames")));
    // A point that the blades sweep over: while they turn it takes more than one colour.
    const auto coloursSeen = [] {
        QSet<QString> seen;
        for (int i = 0; i < 30; ++i) {
            seen.insert(pixelAt(355, 170));
            wait(25);
        }
        return seen.size();
    };
    wait(300);
    EXPECT_GT(coloursSeen(), 1) << "spinning";
    click(480, 300);
    wait(200);
    EXPECT_EQ(coloursSeen(), 1) << "stopped";
    click(480, 300);
    wait(200);
    EXPECT_GT(coloursSeen(), 1) << "spinning again";
}

TEST_F(PlayerTest, MovingTargetFillsTheBarWhenHit)
{
    const int id = 1001;
    ASSERT_EQ(SwfGames::kindOf(id), SwfGames::Target);
    ASSERT_TRUE(load(id).startsWith(QLatin1String("frames")));
    const QString empty = rgb(0xDD, 0xDD, 0xDD), filled = rgb(0xF1, 0xC4, 0x0F);
    ASSERT_EQ(pixelBecomes(80, 368, empty), empty);
    // Clicks on a point of the target's round: the misses do nothing, a hit widens the bar.
    for (int i = 0; i < 60 && pixelAt(80, 368) != filled; ++i)
        click(475, 190);
    EXPECT_EQ(pixelAt(80, 368), filled);
}

} // namespace
