#!/usr/bin/env bash
# Rules of the code a grep can hold (docs/architecture.md names each with its test):
#   processes  QProcess only in ProcessRunner and the children we talk to for their whole life
#              (the media adapter's lines, ffmpeg's recording, the web helper's frames), each of
#              those files handing its children no descriptor but their streams (ChildDescriptors).
#   web        the web stack (NetworkHttpClient, HttpTransfers, DesktopProxy: libcurl, libproxy)
#              is used only by the web helper, never by the program, which asks through
#              HelperHttpClient; with a binary given, it also needs neither libcurl nor libproxy.
#   pictures   no picture decoded by Qt's guess: no QImage::fromData without a named format, no
#              QImage or QPixmap made from a file name, and a file that makes a QImageReader names
#              the format through ImageDecoding; no icon looked up by Qt's icon theme (it opens
#              the icon's file on the calling thread, a FIFO there for good): IconThemes finds it.
#   features   a feature (an AppFeature) is made only by FeatureCatalog::build in the program and
#              the gallery (unit tests build one model over its fakes).
#   logging    the program logs only through Log::write: no qDebug, qInfo, qWarning, qCritical,
#              qFatal under src.
#   modes      no view compares a text to a non-empty string literal: modes cross as enums.
# Usage: check-code-rules.sh processes|pictures|features|logging|modes [source root]
#        check-code-rules.sh web [source root [program binary]]
set -uo pipefail
rule=${1:?processes, pictures, features, logging, modes or web}
root=${2:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2
sources() { grep -rlE --include='*.cpp' --include='*.h' "$1" src tools 2>/dev/null | sort; }
found=""
case "$rule" in
processes)
    allowed='^(src/support/ProcessRunner\.(cpp|h)|src/support/HelperHttpClient\.(cpp|h)|src/features/Music/AdapterBackend\.(cpp|h)|src/features/Capture/X11CaptureTools\.cpp|src/support/ChildDescriptors\.(cpp|h))$'
    outside=$(sources '\bQProcess\b' | grep -vE "$allowed")
    unlimited=$(for f in $(sources '\bQProcess\b' | grep -E "$allowed" | grep '\.cpp$'); do
        grep -q 'ChildDescriptors::' "$f" || echo "$f: starts children without ChildDescriptors"
    done)
    found=$(printf '%s\n%s' "$outside" "$unlimited" | sed '/^$/d')
    what="QProcess outside ProcessRunner (start programs through it)"
    ;;
pictures)
    guessed=$(grep -rnE --include='*.cpp' --include='*.h' \
        'QImage::fromData\([^,()]*\)|\bQ(Image|Pixmap)\(\s*([A-Za-z_]*([Pp]ath|[Ff]ile(Name)?)|QString|QStringLiteral|QLatin1String|u?")' \
        src tools | grep -v '^src/core/ImageDecoding\.cpp:')
    unnamed=$(for f in $(sources '\bQImageReader\s+\w+\('); do
        [ "$f" = src/core/ImageDecoding.cpp ] || grep -qE 'ImageDecoding::|setAutoDetectImageFormat\(false\)' "$f" ||
            echo "$f: a QImageReader without ImageDecoding or guessing off"
    done)
    themed=$(grep -rnE --include='*.cpp' --include='*.h' 'QIcon::(fromTheme|hasThemeIcon)' src tools)
    found=$(printf '%s\n%s\n%s' "$guessed" "$unnamed" "$themed" | sed '/^$/d')
    what="pictures Qt decodes by guessing or icons Qt looks up (decode through ImageDecoding, find icons with IconThemes)"
    ;;
features)
    names=$(grep -rhoE --include='*.h' 'class\s+\w+\s+(final\s+)?:\s*public\s+(QObject,\s*public\s+)?AppFeature\b' src |
        awk '{print $2}' | sort -u | paste -sd'|')
    [ -n "$names" ] || { echo "no AppFeature found under src"; exit 2; }
    found=$(grep -rnE --include='*.cpp' --include='*.h' "new ($names)\(|make_(unique|shared)<($names)>" src tools/gallery |
        grep -v '^src/app/FeatureCatalog\.cpp:')
    what="features made outside FeatureCatalog::build (build them through the catalog)"
    ;;
web)
    stack='^src/support/(NetworkHttpClient|HttpTransfers|DesktopProxy|HttpProxy)\.(cpp|h)$'
    found=$(grep -rlE --include='*.cpp' --include='*.h' \
        '#include "(NetworkHttpClient|HttpTransfers|DesktopProxy|HttpProxy)\.h"' src tools/gallery 2>/dev/null |
        sort | grep -vE "$stack")
    binary=${3:-}
    if [ -n "$binary" ]; then
        loads=$(readelf -d "$binary" | grep -E 'NEEDED.*(libcurl|libproxy)')
        found=$(printf '%s\n%s' "$found" "${loads:+$binary: $loads}" | sed '/^$/d')
    fi
    what="the web stack used by the program (ask through HelperHttpClient)"
    ;;
logging)
    found=$(grep -rnE --include='*.cpp' --include='*.h' '\bq(Debug|Info|Warning|Critical|Fatal)\s*\(' src |
        grep -v '^src/support/Log\.cpp:')
    what="log lines outside Log::write (write them through it)"
    ;;
modes)
    found=$(grep -rnE --include='*.qml' '(===|!==|==|!=)\s*("[^"]+"|'"'"'[^'"'"']+'"'"')|("[^"]+"|'"'"'[^'"'"']+'"'"')\s*(===|!==|==|!=)' src)
    what="views comparing a text to a string (compare the C++ enum)"
    ;;
*)
    echo "unknown rule: $rule" >&2
    exit 2
    ;;
esac
if [ -n "$found" ]; then
    echo "$what:"
    echo "$found"
    exit 1
fi
