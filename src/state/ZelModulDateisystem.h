#pragma once
#include <QString>

namespace ZelModul {

// The shared file-system object: existence tests, folder creation and
// copies that never replace a file.
class DateisystemObjekt {
  public:
    // The answer of an existence test; Fehler when the test itself failed
    // (no permission to look, a broken path), which callers treat by their
    // own rule.
    enum class Befund { Ja, Nein, Fehler };

    Befund DateiPruefen(const QString& pfad) const;
    Befund OrdnerPruefen(const QString& pfad) const;

    bool FileExists(const QString& pfad) const { return DateiPruefen(pfad) == Befund::Ja; }
    bool FolderExists(const QString& pfad) const { return OrdnerPruefen(pfad) == Befund::Ja; }
    // Creates the folder with any missing parents; true when it exists afterwards.
    bool CreateFolder(const QString& pfad) const;
    // Copies through a temporary file; false (and nothing changed) when the
    // target exists or the copy failed.
    bool CopyFileNew(const QString& quelle, const QString& ziel) const;
};

inline DateisystemObjekt Dateisystem;

}  // namespace ZelModul
