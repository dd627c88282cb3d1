#pragma once

#include "data/connectiontext.h"
#include "data/statements.h"

#include <QString>

namespace balvora {

// The screens that hold a fingerprint engine of their own.
enum class FingerprintScreen {
    Production,          // production weighing
    Loss,                // loss weighing
    Transfer,            // product transfer
    UnproductiveHours,   // unproductive hours
    ServiceRequests,     // service requests
    Settings,            // settings (enrolment only)
};

// How a notice reaches the operator: the station's message dialog or the platform's plain box.
enum class NoticeChannel { StationDialog, PlainBox };

// What differs between the screens' fingerprint routines: one row per screen.
struct FingerprintScreenTexts
{
    Stmt operatorStatement;           // UniQryUsuario, always on the local connection
    QString openFailure;              // the reader did not open
    NoticeChannel searchNoticeOnCreate; // "Search module init failed !" when the screen is created
    NoticeChannel searchNoticeOnLoad;   // the same when an operator's templates are loaded
};

const FingerprintScreenTexts &fingerprintScreenTexts(FingerprintScreen screen);

// The text of a screen's operator list for the local database's engine.
QString operatorQuery(FingerprintScreen screen, Engine localEngine);

// Texts shared by every screen.
namespace fingerprinttexts {

QString searchInitFailed();     // "Search module init failed !"
QString captureFailure();       // capture or reader error during identification
QString closeFailure();         // the reader did not close after identification
QString identifyFailure();      // the finger matches none of the operator's templates
QString enrolOnlyWhileEditing();// a hand button pressed while not editing an operator
QString enrolOpenFailure();     // enrolment: the reader did not open
QString enrolCaptureFailure();  // enrolment: the enrolment did not produce a template
QString enrolStoreFailure();    // enrolment: the new template was refused
QString plainBoxCaption();      // caption of the plain message box: the program's title

} // namespace fingerprinttexts

} // namespace balvora
