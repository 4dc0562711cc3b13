// halyn-gallery: renders a named scene with fixture state to a PNG, without a display.
//   halyn-gallery <scene>[:<variant>] <out.png> [--scale N] [--wait MS]
//   halyn-gallery --list           every scene and scene:variant, one a line
// Exit status: 0 drawn, 1 failed, 2 bad arguments (an unknown scene or variant too),
// 3 drawn but Qt warned (see stderr), 4 drawn but something painted outside the scene's frame.
#include "GalleryFixture.h"
#include "ManualScheduler.h"
#include "QmlRegistration.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSet>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstdio>

GalleryFixture::GalleryFixture(const char *area, Setup setup)
{
    all().push_back({QString::fromUtf8(area), std::move(setup)});
}

std::vector<GalleryFixture::Entry> &GalleryFixture::all()
{
    static std::vector<Entry> entries;
    return entries;
}

QQuickItem *sceneRoot(GalleryEnv &env)
{
    for (QObject *child : env.owner.children()) {
        if (auto *item = qobject_cast<QQuickItem *>(child))
            return item;
    }
    return nullptr;
}

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

namespace {
std::vector<std::pair<QString, GalleryVariants::List>> &variantLists()
{
    static std::vector<std::pair<QString, GalleryVariants::List>> lists;
    return lists;
}
}

GalleryVariants::GalleryVariants(const char *scene, List list)
{
    variantLists().emplace_back(QString::fromUtf8(scene), list);
}

QStringList GalleryVariants::of(const QString &scene)
{
    QStringList variants;
    for (const auto &[name, list] : variantLists()) {
        if (name == scene)
            variants += list();
    }
    variants.removeDuplicates();
    return variants;
}

QStringList GalleryVariants::scenes()
{
    QStringList names;
    for (const auto &entry : variantLists())
        names.append(entry.first);
    names.removeDuplicates();
    return names;
}

namespace {
const QString sceneDir = QStringLiteral(":/gallery/scenes");

QStringList sceneNames()
{
    QStringList names;
    const QStringList files = QDir(sceneDir).entryList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        names.append(file.chopped(4));
    return names;
}

int usage()
{
    std::fprintf(stderr, "usage: halyn-gallery <scene>[:<variant>] <out.png> [--scale N] [--wait MS]\n"
                         "       halyn-gallery --list\n");
    return 2;
}

int warnings = 0;
QtMessageHandler defaultHandler = nullptr;

// Scene mistakes (a misspelt property, a failed binding) arrive as warnings: count them so
// the exit status shows them.
void countWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        ++warnings;
    defaultHandler(type, context, message);
}

void waitFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Whether an animation that ends is still running anywhere below `root` (Behaviors, states,
// openings): a scene is drawn as it rests, not mid-way. Endless ones (spinners) never settle.
bool animating(const QObject *root)
{
    // What a Repeater makes is no QObject child of the scene: it is reached through the items.
    QSet<const QObject *> seen;
    QList<const QObject *> pending{root};
    while (!pending.isEmpty()) {
        const QObject *object = pending.takeLast();
        if (seen.contains(object))
            continue;
        seen.insert(object);
        bool isAnimation = false;
        for (const QMetaObject *m = object->metaObject(); m && !isAnimation; m = m->superClass())
            isAnimation = qstrcmp(m->className(), "QQuickAbstractAnimation") == 0;
        if (isAnimation && object->property("running").toBool() && object->property("loops").toInt() >= 0)
            return true;
        for (const QObject *child : object->children())
            pending.append(child);
        if (const auto *item = qobject_cast<const QQuickItem *>(object)) {
            for (const QQuickItem *child : item->childItems())
                pending.append(child);
        }
    }
    return false;
}

// The picture's pixels the scene frames: its root, or the item the root names in
// `galleryFrame` (the panel's body for a panel scene). An empty rectangle: no such item.
QRect frameOf(QQuickItem *scene, qreal ratio)
{
    QQuickItem *frame = scene;
    const QString name = scene->property("galleryFrame").toString();
    if (!name.isEmpty())
        frame = findItem(scene, name);
    if (!frame)
        return {};
    const QRectF rect = frame->mapRectToScene(frame->boundingRect());
    return QRectF(rect.topLeft() * ratio, rect.size() * ratio).toAlignedRect();
}

// The pixels outside `frame` where the scene's picture differs from the bare backdrop: what
// the scene paints outside its frame, as a count and their bounding rectangle.
struct Overflow {
    int pixels = 0;
    QRect bounds;
};

Overflow overflowOutside(const QRect &frame, const QImage &picture, const QImage &backdrop)
{
    // A faint tail of a blur or an edge's antialiasing may round a step differently.
    constexpr int tolerance = 3;
    const QImage a = picture.convertToFormat(QImage::Format_RGB32);
    const QImage b = backdrop.convertToFormat(QImage::Format_RGB32);
    Overflow overflow;
    if (a.size() != b.size())
        return overflow;
    for (int y = 0; y < a.height(); ++y) {
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        const bool rowInside = y >= frame.top() && y <= frame.bottom();
        for (int x = 0; x < a.width(); ++x) {
            if (rowInside && x >= frame.left() && x <= frame.right()) {
                x = frame.right();
                continue;
            }
            if (std::abs(qRed(pa[x]) - qRed(pb[x])) > tolerance || std::abs(qGreen(pa[x]) - qGreen(pb[x])) > tolerance
                || std::abs(qBlue(pa[x]) - qBlue(pb[x])) > tolerance) {
                ++overflow.pixels;
                overflow.bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return overflow;
}

// Waits at least `ms` and for what the pool is reading (icons are read there once the items
// have their size), then until nothing below the roots animates (at most 5 s).
void settle(int ms, const QList<const QObject *> &roots)
{
    waitFor(ms);
    QThreadPool::globalInstance()->waitForDone(5000);
    waitFor(20);
    QElapsedTimer waited;
    waited.start();
    const auto moving = [&] {
        return std::any_of(roots.begin(), roots.end(), [](const QObject *root) { return root && animating(root); });
    };
    while (moving() && waited.elapsed() < 5000)
        waitFor(20);
    waitFor(20); // the frame after the last step
}
}

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    QByteArray scale = "2";
    int waitMs = 50;
    for (int i = 0; i < args.size(); ++i) {
        if ((args[i] == QLatin1String("--scale") || args[i] == QLatin1String("--wait")) && i + 1 < args.size()) {
            if (args[i] == QLatin1String("--scale"))
                scale = args[i + 1].toLatin1();
            else
                waitMs = args[i + 1].toInt();
            args.remove(i, 2);
            --i;
        }
    }

    // A private runtime folder when the session has none (no display, CI).
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid()) {
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    // Scenes read and write desktop settings in memory only: the machine's own neither shows
    // nor changes.
    qputenv("GSETTINGS_BACKEND", "memory");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", scale);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);

    if (args.size() == 1 && args[0] == QLatin1String("--list")) {
        const QStringList scenes = sceneNames();
        for (const QString &declared : GalleryVariants::scenes()) {
            if (!scenes.contains(declared)) {
                std::fprintf(stderr, "halyn-gallery: variants declared for a missing scene \"%s\"\n",
                             qPrintable(declared));
                return 1;
            }
        }
        for (const QString &name : scenes) {
            std::printf("%s\n", qPrintable(name));
            for (const QString &variant : GalleryVariants::of(name))
                std::printf("%s:%s\n", qPrintable(name), qPrintable(variant));
        }
        return 0;
    }
    if (args.size() != 2)
        return usage();

    const QString scene = args[0].section(QLatin1Char(':'), 0, 0);
    const QString variant = args[0].section(QLatin1Char(':'), 1);
    const QString out = args[1];
    if (!sceneNames().contains(scene)) {
        std::fprintf(stderr, "halyn-gallery: no scene \"%s\"; --list shows them\n", qPrintable(scene));
        return 2;
    }
    if (args[0].contains(QLatin1Char(':')) && !GalleryVariants::of(scene).contains(variant)) {
        std::fprintf(stderr, "halyn-gallery: scene \"%s\" has no variant \"%s\"; --list shows them\n",
                     qPrintable(scene), qPrintable(variant));
        return 2;
    }

    defaultHandler = qInstallMessageHandler(countWarnings);
    registerHalynQmlTypes();
    QQuickView view;
    addHalynImportPaths(*view.engine());
    view.setColor(QColor(0x15, 0x17, 0x1d));
    view.setResizeMode(QQuickView::SizeViewToRootObject);
    view.setSource(QUrl(QStringLiteral("qrc:/gallery/Backdrop.qml")));
    if (view.status() != QQuickView::Ready)
        return 1;

    ManualScheduler scheduler;
    QObject owner;
    auto *context = new QQmlContext(view.engine()->rootContext(), &owner);
    GalleryEnv env{*view.engine(), *context, owner, scheduler, scene, variant, {}};
    context->setContextProperty(QStringLiteral("galleryVariant"), variant);
    for (const GalleryFixture::Entry &fixture : GalleryFixture::all())
        fixture.setup(env);

    QQmlComponent component(view.engine(), QUrl(QStringLiteral("qrc:/gallery/scenes/%1.qml").arg(scene)));
    QObject *object = component.create(context);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        std::fprintf(stderr, "halyn-gallery: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    item->setParent(&owner);
    view.rootObject()->setProperty("scene", QVariant::fromValue(item));
    for (const auto &step : env.afterLoad)
        step();

    view.show();
    settle(waitMs, {item, view.contentItem()});
    const QImage image = view.grabWindow();
    if (image.isNull() || !image.save(out)) {
        std::fprintf(stderr, "halyn-gallery: could not write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s: %dx%d\n", qPrintable(out), image.width(), image.height());
    const QRect frame = frameOf(item, qreal(image.width()) / view.width());
    if (frame.isEmpty()) {
        std::fprintf(stderr, "halyn-gallery: \"%s\" names no item \"%s\" as its frame\n", qPrintable(args[0]),
                     qPrintable(item->property("galleryFrame").toString()));
        return 1;
    }
    item->setVisible(false);
    const Overflow overflow = overflowOutside(frame, image, view.grabWindow());
    delete item; // before the context it was created in
    // The software renderer frees textures of images that went away only at the end of a frame.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    view.grabWindow();
    if (warnings > 0) {
        std::fprintf(stderr, "halyn-gallery: %d warning(s) while rendering \"%s\"\n", warnings, qPrintable(scene));
        return 3;
    }
    if (overflow.pixels > 0) {
        const QRect &b = overflow.bounds;
        std::fprintf(stderr,
                     "halyn-gallery: \"%s\" paints %d pixel(s) outside its frame (%d,%d %dx%d), within (%d,%d %dx%d)\n",
                     qPrintable(args[0]), overflow.pixels, frame.x(), frame.y(), frame.width(), frame.height(), b.x(),
                     b.y(), b.width(), b.height());
        return 4;
    }
    return 0;
}
