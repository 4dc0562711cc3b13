#pragma once

#include "NotchViewModel.h"
#include "TranslationEngineModel.h"

#include <QPointer>
#include <QSet>
#include <QStringList>

#include <optional>

class TranslationService;

// The "On-device" engine: Apertium on this computer, falling back to the web translator
// whenever a run cannot be prepared (no direct mode for the pair, "Auto") or fails. While a
// request runs the panel stays open. A pair a Debian package provides brings an offer to
// install it; the request waits for the answer.
class OnDeviceTranslation final : public TranslationEngineModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the translation module")
    Q_PROPERTY(bool usedCloud READ usedCloud NOTIFY engineNoteChanged)
    Q_PROPERTY(Offer offer READ offer NOTIFY offerChanged)
    Q_PROPERTY(QString offerPackage READ offerPackage NOTIFY offerChanged)
    Q_PROPERTY(int installProgress READ installProgress NOTIFY installProgressChanged)
    Q_PROPERTY(QString offerDetails READ offerDetails NOTIFY offerChanged)

public:
    // None; Asking (is there an installer?); Offered ("Install" / "Not now"); Installing;
    // Failed (the details, the web answered instead); NoInstaller (names the package).
    enum class Offer { None, Asking, Offered, Installing, Failed, NoInstaller };
    Q_ENUM(Offer)
    // Why Apertium did not answer a request the web then could not answer either.
    enum class Shortfall { AutoSource, NoPair, RunFailed };

    // Whether `apertium` is on PATH. A few stat calls: cheap enough for a page being shown, so a
    // user who installs Apertium meanwhile sees it at once.
    static bool isAvailable();

    OnDeviceTranslation(TranslationService &service, NotchViewModel *vm, QObject *parent = nullptr);
    ~OnDeviceTranslation() override;

    QString engineNote() const override;
    void translate() override;
    void disappear() override;
    // What a request the web could not answer lacked on this computer, first: the pair, and the
    // package that brings it where one does (`package`), Auto's detection, or Apertium's run.
    static QString failureText(Shortfall why, const QString &source, const QString &target,
                               const std::optional<QString> &package);

    bool usedCloud() const { return m_usedCloud; }
    Offer offer() const { return m_offer; }
    QString offerPackage() const { return m_offerPackage; }
    int installProgress() const { return m_progress; }
    QString offerDetails() const { return m_offerDetails; }
    Q_INVOKABLE void acceptOffer();
    Q_INVOKABLE void declineOffer();
    // Closes a card that only informs (Failed, NoInstaller).
    Q_INVOKABLE void dismissOffer();

Q_SIGNALS:
    void offerChanged();
    void installProgressChanged();

private:
    void readModes();
    void run(quint64 request);
    std::optional<QString> prepare();
    void fallback(quint64 request, Shortfall why);
    void finish();
    void askToInstall(quint64 request, const QString &package);
    void resumeWaiting();
    void setOffer(Offer offer, const QString &details = {});
    void setUsedCloud(bool on);
    void setPinned(bool on);

    TranslationService &m_service;
    QPointer<NotchViewModel> m_vm;
    bool m_usedCloud = false;
    bool m_pinned = false;
    std::optional<QStringList> m_modes;
    bool m_readingModes = false;
    // The modes were read since the newest request came: a pair still missing is missing.
    bool m_modesFresh = false;
    // The pair key ("English->Spanish") whose mode was resolved last, and that mode.
    QString m_activeKey;
    std::optional<QString> m_activeMode;
    // A request waiting for the modes or for the answer to an offer.
    quint64 m_waiting = 0;
    Offer m_offer = Offer::None;
    QString m_offerPackage;
    QString m_offerDetails;
    int m_progress = 0;
    // Packages declined or tried: not offered again while the view lives.
    QSet<QString> m_settled;
};
