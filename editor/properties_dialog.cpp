/*
 * Builds the map properties dialog: four group boxes of captions, name boxes with browse buttons,
 * and bars, each paired with a typed value box and a read-out label. The constructor fills every
 * control from mapDoc. OK first checks the names, then hands values() to ApplyProperties and
 * redraws the canvas. values() reads the read-out labels rather than the bars, so every bar change
 * must pass through HScroll1_Change. Each picture name box carries a warning mark that follows its
 * text against the game folder.
 */
#include "properties_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "editor_prompts.h"
#include "editor_settings.h"
#include "level_check.h"
#include "map_document.h"
#include "ui_style.h"

namespace {

// Column positions inside a frame, in twips.
constexpr int kCaptionLeft = 240, kCaptionWidth = 1215;
constexpr int kInputLeft = 1440, kInputWidth = 1575;
constexpr int kValueLeft = 3000, kValueWidth = 495;
// The browse button and the value read-out both end at 3495 twips. They sit on different rows, so
// they never overlap.
constexpr int kBrowseLeft = 3120, kBrowseWidth = 375, kBrowseHeight = 255;
constexpr int kLabelHeight = 255, kTextHeight = 285, kScrollHeight = 255;

// The bar and the value box share the input column.
constexpr int kBarWidth = 840, kSpinLeft = 2310, kSpinWidth = 675;

// Seconds of play in one timer unit: 61 frames at 60 frames a second.
constexpr double kSecondsPerTimerUnit = 61.0 / 60.0;

// Gives the value box its tooltip and, for gravity and time limit, a text form in the player's
// unit. The other bars keep Qt's plain integer text because format and parse stay empty.
void SetUnits(ValueSpinBox* spin, int index) {
    switch (index) {
    // Stored as thousandths: 250 shows as "+0.250", -5 as "-0.005", and 0 as "0.000" with no sign.
    // Typing "0.25" parses back to 250.
    case PropertiesDialog::kGravity:
        // Pixels per frame per frame, with its sign: + pulls down.
        spin->setToolTip(QStringLiteral("Gravity in pixels per frame per frame; + pulls down, - pulls up"));
        spin->format = [](int v) {
            return (v > 0 ? QStringLiteral("+") : QString()) + QString::number(v / 1000.0, 'f', 3);
        };
        spin->parse = [](const QString& t, bool& ok) { return qRound(t.toDouble(&ok) * 1000.0); };
        break;
    case PropertiesDialog::kTimeLimit:
        spin->setToolTip(QStringLiteral("Time limit in seconds of play; 0 s: no time limit"));
        spin->format = [](int v) {
            // The bar position times kTimeStep gives timer units, and times 61/60 gives seconds,
            // rounded to whole seconds.
            return QStringLiteral("%1 s").arg(qRound(v * PropertiesDialog::kTimeStep * kSecondsPerTimerUnit));
        };
        // Takes "90", "90s" or " 90 s " alike by dropping one trailing 's'. Text that is not a
        // number leaves ok false.
        spin->parse = [](const QString& t, bool& ok) {
            QString n = t.trimmed();
            if (n.endsWith(QLatin1Char('s'))) n.chop(1);
            const double seconds = n.trimmed().toDouble(&ok);
            return qRound(seconds / kSecondsPerTimerUnit / PropertiesDialog::kTimeStep);
        };
        break;
    case PropertiesDialog::kDarkness: spin->setToolTip(QStringLiteral("Darkness: 0 fully lit, 255 black")); break;
    case PropertiesDialog::kRotation: spin->setToolTip(QStringLiteral("Enemy spin in degrees per frame")); break;
    default: spin->setToolTip(QStringLiteral("Size in tiles")); break;
    }
}

struct ScrollSpec {
    int min, max;
};
// One min..max pair per bar, indexed by the dialog's bar index constants. Each bar and its value
// box get the same range.
const ScrollSpec kRanges[PropertiesDialog::kScrollCount] = {{10, 100}, {10, 100}, {-20, 20},
                                                            {0, 10},   {0, 255},  {0, 80}};

}  // namespace

QString ValueSpinBox::textFromValue(int value) const { return format ? format(value) : QSpinBox::textFromValue(value); }

// Unreadable text keeps the current value, and readable text is clamped to the range. For example,
// with gravity's -20..20, typing "0.5" parses to 500 and becomes 20, shown as "+0.020".
int ValueSpinBox::valueFromText(const QString& text) const {
    if (!parse) return QSpinBox::valueFromText(text);
    bool ok = false;
    const int v = parse(text, ok);
    return ok ? std::clamp(v, minimum(), maximum()) : value();
}

QValidator::State ValueSpinBox::validate(QString& text, int& pos) const {
    if (!parse) return QSpinBox::validate(text, pos);
    // Anything may be typed; the value is taken when editing ends.
    bool ok = false;
    parse(text, ok);
    return ok ? QValidator::Acceptable : QValidator::Intermediate;
}

// The order matters. gameDir_ must be set before markMissing runs, the name boxes must exist
// before their marks are added, and loadFromDocument comes last so its setText calls fire
// textChanged and re-mark each box with the loaded names.
PropertiesDialog::PropertiesDialog(MapCanvas* canvas, QWidget* parent) : QDialog(parent), canvas_(canvas) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral(" Properties"));
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFont(DialogFont());
    setFixedSize(Tw(7815), Tw(3615));
    gameDir_ = GameFolder();
    buildControls();
    // A warning inside each picture name's box while it names no picture
    // of the game folder (the game would stop with "Error: tileSet").
    for (PictureKind kind : {PictureKind::TileSet, PictureKind::Backdrop, PictureKind::Enemy}) {
        QLineEdit* edit = pictureText(kind);
        QAction* mark =
            edit->addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning), QLineEdit::TrailingPosition);
        mark->setObjectName(QStringLiteral("missingPicture"));
        // missing_ is indexed by the kind's integer value, as are the dialog titles in browseInto.
        missing_[static_cast<int>(kind)] = mark;
        connect(edit, &QLineEdit::textChanged, this, [this, kind] { markMissing(kind); });
        markMissing(kind);
    }
    loadFromDocument();
    Text1->setFocus();
}

// Each lambda builds one kind of control and stores it in the member arrays. Caption numbers index
// Label1, while bar indices index HScroll1, Label2 and Spin1.
void PropertiesDialog::buildControls() {
    auto frame = [this](const char* name, const QString& caption, int l, int t, int w, int h) {
        auto* box = new QGroupBox(caption, this);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(TwRect(l, t, w, h));
        return box;
    };
    Frame1 = frame("Frame1", QStringLiteral("Map"), 120, 120, 3735, 1575);
    Frame4 = frame("Frame4", QStringLiteral("Enemies"), 120, 1800, 3735, 1695);
    Frame2 = frame("Frame2", QStringLiteral("Size"), 3960, 120, 3735, 1215);
    Frame3 = frame("Frame3", QStringLiteral("Miscellaneous"), 3960, 1440, 3735, 1575);

    auto caption = [this](int index, QGroupBox* box, int top, const QString& text) {
        auto* label = new QLabel(text, box);
        label->setObjectName(QStringLiteral("Label1"));
        label->setProperty("index", index);
        label->setGeometry(TwRect(kCaptionLeft, top, kCaptionWidth, kLabelHeight));
        Label1[index] = label;
    };
    auto text = [](const char* name, QGroupBox* box, int top) {
        auto* edit = new QLineEdit(box);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setGeometry(TwRect(kInputLeft, top, kInputWidth, kTextHeight));
        return edit;
    };
    auto browse = [this](const char* name, QGroupBox* box, int top, QLineEdit* target) {
        auto* button = new QPushButton(QStringLiteral("..."), box);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(TwRect(kBrowseLeft, top, kBrowseWidth, kBrowseHeight));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, target] { browseInto(target); });
        return button;
    };
    // Adds three controls per index: the bar, the read-out label that values() later reads, and
    // the value box.
    auto scroll = [this](int index, QGroupBox* box, int top) {
        auto* bar = new QScrollBar(Qt::Horizontal, box);
        bar->setObjectName(QStringLiteral("HScroll1"));
        bar->setProperty("index", index);
        bar->setGeometry(TwRect(kInputLeft, top, kInputWidth, kScrollHeight));
        bar->setRange(kRanges[index].min, kRanges[index].max);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        auto* value = new QLabel(box);
        value->setObjectName(QStringLiteral("Label2"));
        value->setProperty("index", index);
        value->setGeometry(TwRect(kValueLeft, top, kValueWidth, kLabelHeight));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        HScroll1[index] = bar;
        Label2[index] = value;
        // Keeps the read-out label in step with the bar, whatever moved it: mouse, value box or
        // loadFromDocument.
        connect(bar, &QScrollBar::valueChanged, this, [this, index] { HScroll1_Change(index); });
        // Beside the bar, the value in the unit the player meets, in a box
        // that takes typed values and the arrow keys; the bar keeps the
        // mouse. The bar gives up part of its width for the box.
        bar->setGeometry(TwRect(kInputLeft, top, kBarWidth, kScrollHeight));
        // Keyboard focus skips the bar and lands on the value box beside it.
        bar->setFocusPolicy(Qt::NoFocus);
        auto* spin = new ValueSpinBox(box);
        spin->setObjectName(QStringLiteral("Spin1"));
        spin->setProperty("index", index);
        spin->setGeometry(TwRect(kSpinLeft, top - 15, kSpinWidth, kScrollHeight + 30));
        spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        spin->setAlignment(Qt::AlignRight);
        spin->setRange(kRanges[index].min, kRanges[index].max);
        // The box reports its value only when editing ends (Enter or focus loss), so the bar does
        // not jump at each keystroke.
        spin->setKeyboardTracking(false);
        SetUnits(spin, index);
        Spin1[index] = spin;
        // The two-way link stops after one round, because setValue with the value already held
        // emits no valueChanged.
        connect(spin, &QSpinBox::valueChanged, bar, &QScrollBar::setValue);
        connect(bar, &QScrollBar::valueChanged, spin, &QSpinBox::setValue);
    };

    // Caption numbers follow neither the layout nor the bar indices. For example, Frame3 uses
    // captions 5, 8 and 9.
    caption(0, Frame1, 360, QStringLiteral("Title:"));
    Text1 = text("Text1", Frame1, 360);
    caption(1, Frame1, 720, QStringLiteral("Tileset:"));
    Text2 = text("Text2", Frame1, 720);
    Command4 = browse("Command4", Frame1, 720, Text2);
    caption(2, Frame1, 1080, QStringLiteral("Background:"));
    Text3 = text("Text3", Frame1, 1080);
    Command5 = browse("Command5", Frame1, 1080, Text3);

    caption(6, Frame4, 360, QStringLiteral("Image:"));
    Text4 = text("Text4", Frame4, 360);
    Command3 = browse("Command3", Frame4, 360, Text4);
    caption(7, Frame4, 720, QStringLiteral("Rotation:"));
    scroll(kRotation, Frame4, 720);
    Check1 = new QCheckBox(QStringLiteral("Move enemies while off screen."), Frame4);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(TwRect(kCaptionLeft, 1200, 3255, kLabelHeight));

    caption(3, Frame2, 360, QStringLiteral("Width:"));
    scroll(kWidth, Frame2, 360);
    caption(4, Frame2, 720, QStringLiteral("Height:"));
    scroll(kHeight, Frame2, 720);

    caption(5, Frame3, 360, QStringLiteral("Gravity:"));
    scroll(kGravity, Frame3, 360);
    caption(8, Frame3, 720, QStringLiteral("Darkness:"));
    scroll(kDarkness, Frame3, 720);
    caption(9, Frame3, 1080, QStringLiteral("Time Limit:"));
    scroll(kTimeLimit, Frame3, 1080);

    Command1 = new QPushButton(QStringLiteral("Cancel"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(TwRect(5640, 3120, 975, 375));
    Command2 = new QPushButton(QStringLiteral("OK"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(TwRect(6720, 3120, 975, 375));
    // No default button: Enter presses nothing, Escape is Cancel (reject).
    for (QPushButton* b : {Command1, Command2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(Command1, &QPushButton::clicked, this, &PropertiesDialog::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &PropertiesDialog::Command2_Click);
}

// Time limit is stored in timer units and shown in steps of kTimeStep, rounded to the nearest
// step.
void PropertiesDialog::loadFromDocument() {
    // Values a loaded file put outside a bar's range are shown, and returned
    // by OK, clamped to that range (QScrollBar clamps on setValue).
    HScroll1[kWidth]->setValue(mapDoc.mapWidth);
    HScroll1[kHeight]->setValue(mapDoc.mapHeight);
    HScroll1[kGravity]->setValue(mapDoc.mapGravity);
    HScroll1[kRotation]->setValue(mapDoc.mapEnemyRotation);
    HScroll1[kDarkness]->setValue(mapDoc.mapDarkness);
    HScroll1[kTimeLimit]->setValue(static_cast<int>(std::nearbyint(mapDoc.mapTimeLimit / double(kTimeStep))));
    // Needed because setValue emits nothing when the value equals the bar's current one. For
    // example, a width of 10 on a bar already at its minimum of 10 would leave the read-out empty.
    for (int i = 0; i < kScrollCount; ++i) HScroll1_Change(i);
    // Only exactly 1 ticks the box; any other stored value shows as unticked.
    Check1->setChecked(mapDoc.mapMoveOffScreen == 1);
    Text1->setText(FromBytes(mapDoc.mapTitle));
    Text2->setText(FromBytes(mapDoc.mapTileset));
    Text3->setText(FromBytes(mapDoc.mapBackground));
    Text4->setText(FromBytes(mapDoc.mapEnemyImage));
}

// The read-out holds the number values() returns: the time limit in timer units, everything else
// as the bar position.
void PropertiesDialog::HScroll1_Change(int index) {
    const int value = HScroll1[index]->value();
    Label2[index]->setText(QString::number(index == kTimeLimit ? value * kTimeStep : value));
}

// Every number comes from the read-out text, cast to int16_t. Gravity, for example, is the raw
// thousandths, not the "+0.250" form of the value box.
MapProperties PropertiesDialog::values() const {
    auto shown = [this](int index) { return static_cast<int16_t>(Label2[index]->text().toInt()); };
    MapProperties p;
    p.width = shown(kWidth);
    p.height = shown(kHeight);
    p.gravity = shown(kGravity);
    p.enemyRotation = shown(kRotation);
    p.moveOffScreen = Check1->isChecked() ? 1 : 0;
    p.title = ToBytes(Text1->text());
    p.tileset = ToBytes(Text2->text());
    p.background = ToBytes(Text3->text());
    p.enemyImage = ToBytes(Text4->text());
    p.darkness = shown(kDarkness);
    p.timeLimit = shown(kTimeLimit);
    return p;
}

// The dialog stays open when a name is refused. Without a canvas it closes as accepted but changes
// nothing.
void PropertiesDialog::Command2_Click() {
    // The game reads each name as one word: a blank would shift every later
    // line of the file, so such names are refused with the reason.
    const QString names = NameProblemText(values());
    if (!names.isEmpty()) {
        Prompts().notify(this, QStringLiteral(" Properties"), names, QMessageBox::Warning);
        return;
    }
    if (canvas_) {
        ApplyProperties(values(), mapDoc);
        canvas_->Redraw();
    }
    accept();
}

// Calls the base class directly. Calling reject() here would loop back through the override below.
void PropertiesDialog::Command1_Click() { QDialog::reject(); }

// Escape and the window's close button go through the same path as Cancel.
void PropertiesDialog::reject() { Command1_Click(); }

// Cuts at the last slash of either kind, then at the first dot. "C:\game\tiles\rock.v2.png" gives
// "rock".
QString PropertiesDialog::ImageNameFromPath(const QString& path) {
    QString name = path;
    // Keep only the file's own name, whichever separator the path uses.
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0) name = name.mid(cut + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot >= 0 ? name.left(dot) : name;
}

QLineEdit* PropertiesDialog::pictureText(PictureKind kind) const {
    switch (kind) {
    case PictureKind::TileSet: return Text2;
    case PictureKind::Backdrop: return Text3;
    // Enemy, and any other kind, maps to the enemy picture box.
    default: return Text4;
    }
}

void PropertiesDialog::markMissing(PictureKind kind) {
    QAction* mark = missing_[static_cast<int>(kind)];
    const QString name = pictureText(kind)->text();
    // Only a game folder that has the kind's folder can say a name is wrong.
    const bool known = !gameDir_.isEmpty() && QDir(QDir(gameDir_).filePath(PictureFolder(kind))).exists();
    const bool missing = known && !GamePictureExists(gameDir_, kind, name);
    mark->setVisible(missing);
    mark->setToolTip(missing ? QStringLiteral("No picture %1/%2.png in the game folder %3")
                                   .arg(PictureFolder(kind), name, QDir::toNativeSeparators(gameDir_))
                             : QString());
}

void PropertiesDialog::browseInto(QLineEdit* target) {
    // The kind is chosen by which box the button fills. Anything but Text2 or Text3 counts as
    // enemy.
    const PictureKind kind = target == Text2   ? PictureKind::TileSet
                             : target == Text3 ? PictureKind::Backdrop
                                               : PictureKind::Enemy;
    // The game's own pictures, with previews, when the game folder has them;
    // otherwise any file, as before.
    const QList<PictureChoice> choices = GamePictureChoices(gameDir_, kind);
    if (!choices.isEmpty()) {
        static const char* const kTitles[3] = {"Tile Sets", "Backgrounds", "Enemy Pictures"};
        const QString name = Prompts().choosePicture(this, QString::fromLatin1(kTitles[static_cast<int>(kind)]),
                                                     choices, target->text());
        // An empty choice, as on cancel, leaves the box unchanged.
        if (!name.isEmpty()) target->setText(name);
        return;
    }
    const QString path =
        ShowFileDialog(this, 1, QStringLiteral("Load"), QString(),
                       {{QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}}, ProgramFolder(), QString());
    if (path.isEmpty()) return;
    // Only the bare name goes in the box, with the folder and every extension dropped by
    // ImageNameFromPath.
    target->setText(ImageNameFromPath(path));
}
