#pragma once

#include "devices/fingerprintengine.h"

#include <QString>

#include <memory>

namespace balvora {

// How long each libfprint call may take before it is cancelled.
struct FprintDeadlines
{
    int openCloseMs = 10000;
    int captureMs = 20000;   // how long identification waits for a finger
    int enrolMs = 90000;     // the whole enrolment, all its scans
};

// The fingerprint engine on libfprint: the first reader libfprint finds, identification where the
// reader can identify and verification against each template otherwise. Templates are the
// reader's serialised prints as base64 text. Every libfprint call runs under a deadline, after
// which it is cancelled.
//
// libfprint drives its readers from the process's default GLib main context; on the station's
// user-interface thread that is the one Qt's event loop runs on, so an engine must be used from
// that thread only.
class FprintEngine : public FingerprintEngine
{
public:
    using Deadlines = FprintDeadlines;

    // Null with `error` set when libfprint finds no reader.
    static std::unique_ptr<FprintEngine> create(const Deadlines &deadlines, QString *error);
    static FingerprintEngineFactory factory(const Deadlines &deadlines = Deadlines());

    ~FprintEngine() override;
    FprintEngine(const FprintEngine &) = delete;
    FprintEngine &operator=(const FprintEngine &) = delete;

    // The driver and name of the reader, for the log.
    QString readerDescription() const;

    FingerprintCode searchStatus() const override;
    FingerprintCode open() override;
    FingerprintCode close() override;
    FingerprintCode addTemplate(const QString &templateText, int userId) override;
    std::optional<FingerprintTemplateInfo> lastAdded() const override;
    void prepareEnrolment() override;
    FingerprintCode capture() override;
    FingerprintCode identify(int *userId) override;
    FingerprintCode enrol(int userId) override;
    QString enrolledTemplate() const override;
    QString lastErrorDetail() const override;

private:
    struct Private;
    explicit FprintEngine(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

} // namespace balvora
