#pragma once
// 지점등록: the branch settings as the registration dialog edits them, their checks, and the
// writing of config.ini. The transfer password is never handed back to a screen: a form
// read from the file carries only whether one is stored.

#include <QString>

namespace belnorfb {
class Store;
}

namespace belnorfb {

struct BranchForm {
    QString branchName;               // 지점명
    QString transferPassword;         // 이체암호 as typed; empty keeps the stored one
    QString passwordConfirm;          // typed a second time
    QString tolvaCode;                // TOLVA_CODE
    QString tolvaPass;                // TOLVA_PASS
    QString corvanGubun;              // Corvan구분: "0" or "1"
    QString os;                       // 기타Setting / OS: "0" or "1"
    bool passwordStored = false;      // the file holds a transfer password already
    bool storedPasswordFitsA = false; // ... and it is four digits, as Corvan구분 "1" needs
};

// The form of the file as it stands; a missing file gives an empty form with OS "0".
BranchForm LoadBranchForm(const QString& configFile);

// The first thing wrong with the form, as the clerk reads it; empty when it can be saved.
QString BranchFormProblem(const BranchForm& form);

// Writes the form into config.ini (code page 949, temporary file then rename). Other sections
// and keys of the file are kept; an empty password keeps the stored one. Throws
// std::runtime_error when the file cannot be written. Check the form first.
void SaveBranchForm(const QString& configFile, const BranchForm& form);
// The same with a line in the store's change log of what changed (the passwords only as
// "changed"); the line is kept only when the file was written.
void SaveBranchForm(Store& store, const QString& configFile, const BranchForm& form);

} // namespace belnorfb
