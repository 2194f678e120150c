#include "SwfGames.h"

#include "SwfWriter.h"

#include <cmath>
#include <numbers>

namespace {

const Rgb Palette[] = { { 0xE8, 0x4A, 0x3C }, { 0x2E, 0x86, 0xDE }, { 0x27, 0xAE, 0x60 }, { 0xF3, 0x9C, 0x12 },
                        { 0x8E, 0x44, 0xAD }, { 0x16, 0xA0, 0x85 }, { 0xD3, 0x54, 0x00 }, { 0x34, 0x49, 0x5E } };
constexpr int PaletteSize = sizeof(Palette) / sizeof(Palette[0]);

Rgb colour(int n)
{
    return Palette[((n % PaletteSize) + PaletteSize) % PaletteSize];
}

Rgb lighter(Rgb c)
{
    return { static_cast<uint8_t>((c.r + 255) / 2), static_cast<uint8_t>((c.g + 255) / 2),
             static_cast<uint8_t>((c.b + 255) / 2) };
}

Rgb darker(Rgb c)
{
    return { static_cast<uint8_t>(c.r * 2 / 3), static_cast<uint8_t>(c.g * 2 / 3), static_cast<uint8_t>(c.b * 2 / 3) };
}

std::vector<std::pair<double, double>> star(double cx, double cy, double outer, double inner, int points)
{
    std::vector<std::pair<double, double>> p;
    for (int i = 0; i < points * 2; ++i) {
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / points;
        const double r = i % 2 ? inner : outer;
        p.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return p;
}

// A frame around the stage and a header strip, so every game looks like a game screen.
void decorate(SwfWriter& w, int id)
{
    const Rgb accent = colour(id + 3);
    const uint16_t header = w.defineShape(SwfShape(accent).rect(0, 0, SwfGames::Width, 36));
    const uint16_t footer = w.defineShape(SwfShape(darker(accent)).rect(0, SwfGames::Height - 12, SwfGames::Width, 12));
    w.timeline().place(1, header).place(2, footer);
}

uint16_t roundButton(SwfWriter& w, Rgb c, double r, const AvmActions& onRelease)
{
    const uint16_t up = w.defineShape(SwfShape(c).outline(darker(c), 3).circle(0, 0, r));
    const uint16_t over = w.defineShape(SwfShape(lighter(c)).outline(darker(c), 3).circle(0, 0, r));
    const uint16_t down = w.defineShape(SwfShape(darker(c)).outline(darker(c), 3).circle(0, 0, r * 0.95));
    return w.defineButton(up, over, down, onRelease);
}

uint16_t squareButton(SwfWriter& w, Rgb c, double size, const AvmActions& onRelease)
{
    const double h = size / 2;
    const uint16_t up = w.defineShape(SwfShape(c).outline(darker(c), 2).rect(-h, -h, size, size));
    const uint16_t over = w.defineShape(SwfShape(lighter(c)).outline(darker(c), 2).rect(-h, -h, size, size));
    const uint16_t down = w.defineShape(SwfShape(darker(c)).outline(darker(c), 2).rect(-h, -h, size, size));
    return w.defineButton(up, over, down, onRelease);
}

// A score bar named "bar" at depth 5 that clicks widen through its horizontal scale.
void scoreBar(SwfWriter& w)
{
    const uint16_t track = w.defineShape(SwfShape({ 0xDD, 0xDD, 0xDD }).rect(20, SwfGames::Height - 40, 510, 16));
    const uint16_t fill = w.defineShape(SwfShape({ 0xF1, 0xC4, 0x0F }).rect(0, 0, 51, 16));
    // Scripts can address movie clips only, not shapes: the bar is a one-frame clip.
    SwfTimeline clip;
    clip.place(1, fill).showFrame();
    const uint16_t bar = w.defineSprite(clip);
    w.timeline().place(4, track);
    SwfMatrix m;
    m.x = 20;
    m.y = SwfGames::Height - 40;
    w.timeline().place(5, bar, m, "bar");
}

void lampGame(SwfWriter& w, int id)
{
    // The lamp: a sprite whose four frames each show another colour and stop there.
    SwfTimeline lamp;
    for (int i = 0; i < 4; ++i) {
        const uint16_t disc = w.defineShape(SwfShape(colour(id + i)).outline({ 0x22, 0x22, 0x22 }, 4).circle(0, 0, 90));
        if (i == 0)
            lamp.place(1, disc);
        else
            lamp.replace(1, disc);
        lamp.action(AvmActions().stop()).showFrame();
    }
    const uint16_t lampId = w.defineSprite(lamp);

    // Click: next colour, back to the first after the last.
    AvmActions click;
    click.pushString("lamp").pushInt(AvmActions::CurrentFrame).getProperty().pushInt(4).less().ifTrue("next");
    click.setTarget("lamp").gotoFrame(0).setTarget("").jump("done");
    click.label("next").setTarget("lamp").nextFrame().setTarget("");
    click.label("done").addToProperty("bar", AvmActions::XScale, 10);
    const uint16_t button = roundButton(w, { 0x55, 0x55, 0x55 }, 40, click);

    w.timeline().place(10, lampId, { 275, 170 }, "lamp").place(11, button, { 275, 315 });
    w.timeline().showFrame();
}

void targetGame(SwfWriter& w, int id)
{
    AvmActions hit;
    hit.addToProperty("bar", AvmActions::XScale, 20);
    const uint16_t target = roundButton(w, colour(id), 32, hit);
    const int frames = 36;
    for (int f = 0; f < frames; ++f) {
        const double t = 2 * std::numbers::pi * f / frames;
        SwfMatrix m;
        m.x = 275 + 200 * std::cos(t);
        m.y = 190 + 110 * std::sin(2 * t);
        if (f == 0)
            w.timeline().place(10, target, m, "target");
        else
            w.timeline().move(10, m);
        w.timeline().showFrame();
    }
}

void screensGame(SwfWriter& w, int id)
{
    const Rgb c = colour(id);
    AvmActions toPuzzle;
    toPuzzle.gotoLabel("puzzle");
    AvmActions toWin;
    toWin.addToProperty("bar", AvmActions::XScale, 30).gotoLabel("win");
    AvmActions wrong;
    wrong.addToProperty("bar", AvmActions::XScale, -5);
    AvmActions again;
    again.gotoFrame(0);

    const uint16_t start = w.defineShape(SwfShape(c).polygon({ { -40, -50 }, { 60, 0 }, { -40, 50 } }));
    const uint16_t startButton = w.defineButton(start, start, start, toPuzzle);
    const uint16_t right = squareButton(w, colour(id + 1), 90, toWin);
    const uint16_t miss = squareButton(w, colour(id + 2), 90, wrong);
    const uint16_t win = w.defineShape(
        SwfShape({ 0xF1, 0xC4, 0x0F }).outline({ 0xB7, 0x95, 0x0B }, 3).polygon(star(0, 0, 110, 45, 5)));
    const uint16_t winButton = w.defineButton(win, win, win, again);

    SwfTimeline& t = w.timeline();
    t.label("start").place(10, startButton, { 275, 190 }).action(AvmActions().stop()).showFrame();
    const int correct = id % 3;
    t.label("puzzle").remove(10);
    for (int i = 0; i < 3; ++i)
        t.place(static_cast<uint16_t>(20 + i), i == correct ? right : miss, { 125.0 + 150 * i, 190 });
    t.action(AvmActions().stop()).showFrame();
    t.label("win").remove(20).remove(21).remove(22).place(10, winButton, { 275, 190 });
    t.action(AvmActions().stop()).showFrame();
}

void spinnerGame(SwfWriter& w, int id)
{
    const uint16_t blade
        = w.defineShape(SwfShape(colour(id)).outline(darker(colour(id)), 3).polygon(star(0, 0, 120, 40, 4)));
    SwfTimeline spin;
    for (int f = 0; f < 24; ++f) {
        SwfMatrix m;
        m.rotation = f * 15.0;
        if (f == 0)
            spin.place(1, blade, m);
        else
            spin.move(1, m);
        spin.showFrame();
    }
    const uint16_t spinner = w.defineSprite(spin);

    AvmActions toggle;
    toggle.pushString("paused").getVariable().ifTrue("resume");
    toggle.setTarget("spinner").stop().setTarget("").pushString("paused").pushBool(true).setVariable().jump("done");
    toggle.label("resume").setTarget("spinner").play().setTarget("").pushString("paused").pushBool(false).setVariable();
    toggle.label("done").addToProperty("bar", AvmActions::XScale, 10);
    const uint16_t button = squareButton(w, { 0x44, 0x44, 0x44 }, 60, toggle);

    w.timeline().place(10, spinner, { 275, 170 }, "spinner").place(11, button, { 480, 300 });
    w.timeline().action(AvmActions().pushString("paused").pushBool(false).setVariable());
    w.timeline().showFrame();
}

} // namespace

SwfGames::Kind SwfGames::kindOf(int contentId)
{
    return static_cast<Kind>(((contentId % 4) + 4) % 4);
}

std::string SwfGames::make(int contentId)
{
    SwfWriter w(Width, Height, 24);
    w.setBackground(lighter(lighter(colour(contentId + 5))));
    decorate(w, contentId);
    scoreBar(w);
    switch (kindOf(contentId)) {
    case Lamp:
        lampGame(w, contentId);
        break;
    case Target:
        targetGame(w, contentId);
        break;
    case Screens:
        screensGame(w, contentId);
        break;
    case Spinner:
        spinnerGame(w, contentId);
        break;
    }
    return w.finish();
}
