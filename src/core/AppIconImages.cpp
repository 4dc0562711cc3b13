/*
 * Keeps pictures in a hash beside a list of ids that sets the eviction order; both hold the same
 * ids whenever keep() returns.
 */
#include "AppIconImages.h"

namespace {
const QString prefix = QStringLiteral("window-icon/");
}

bool AppIconImages::isMemoryName(const QString &name)
{
    return name.startsWith(prefix);
}

void AppIconImages::keep(const QString &applicationId, const QImage &image)
{
    if (applicationId.isEmpty())
        return;
    // Taking the id out first makes a replaced picture the newest and keeps the list free of
    // duplicates.
    m_order.removeOne(applicationId);
    if (image.isNull()) {
        // Forgetting an id that was never kept stays silent.
        if (m_images.remove(applicationId))
            Q_EMIT changed(applicationId);
        return;
    }
    m_order.append(applicationId);
    m_images.insert(applicationId, image);
    while (m_order.size() > capacity) {
        const QString oldest = m_order.takeFirst();
        m_images.remove(oldest);
        Q_EMIT changed(oldest);
    }
    Q_EMIT changed(applicationId);
}

QString AppIconImages::nameOf(const QString &applicationId) const
{
    return m_images.contains(applicationId) ? prefix + applicationId : QString();
}

QImage AppIconImages::image(const QString &name) const
{
    if (!isMemoryName(name))
        return {};
    return m_images.value(name.mid(prefix.size()));
}
