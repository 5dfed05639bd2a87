#pragma once
#include <QString>
#include <QtGlobal>

// The colour scheme of every window (colours as &HBBGGRR, or a system colour
// reference &H80000000 + index, which is negative) and the colour file
// "Zelvon.col" that holds it: nine colours and a font name, one per line.
namespace ZelModul {

namespace Standard {
constexpr qint32 Hintergrund = 16776960;    // &HFFFF00
constexpr qint32 Tabelle = 16777215;        // &HFFFFFF
constexpr qint32 Kopf = 16777152;           // &HFFFFC0
constexpr qint32 Markiert = 65535;          // &H00FFFF
constexpr qint32 Inaktiv = 12632256;        // &HC0C0C0
constexpr qint32 Problem = 12648447;        // &HC0FFFF
constexpr qint32 Menue = 14737632;          // &HE0E0E0
constexpr qint32 MenueMarkiert = 16744576;  // &HFF8080
constexpr qint32 Schrift = 0;
inline const QString SchriftName = QStringLiteral("Arial");
}  // namespace Standard

inline qint32 FarbeHintergrund = Standard::Hintergrund;
inline qint32 FarbeTabelle = Standard::Tabelle;
inline qint32 FarbeKopf = Standard::Kopf;
inline qint32 FarbeMarkiert = Standard::Markiert;
inline qint32 FarbeInaktiv = Standard::Inaktiv;
inline qint32 FarbeProblem = Standard::Problem;
inline qint32 FarbeMenue = Standard::Menue;
inline qint32 FarbeMenueMarkiert = Standard::MenueMarkiert;
inline qint32 FarbeSchrift = Standard::Schrift;
inline QString SchriftName = Standard::SchriftName;

inline const QString FarbDateiName = QStringLiteral("Zelvon.col");

// Writes the "Zelvon Standard" scheme as a colour file.
bool FarbDateiStandardSchreiben(const QString& pfad);
// Reads the colour file into the scheme: an empty or missing line gives its
// default, a line that is no whole number leaves its colour as it is.
// False when the file could not be read (the scheme is then unchanged).
bool FarbDateiLesen(const QString& pfad);
// Writes the scheme as it is held.
bool FarbDateiSchreiben(const QString& pfad);

}  // namespace ZelModul
