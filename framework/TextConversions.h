#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Number and text conversions shared by the scene values and the device
// protocols. None of them fails: text that is not a number gives 0.

// Two upper-case hexadecimal digits (10 gives "0A").
QString ByteToHexString(quint8 value);
QString IntToString(int value);
// Format 'g', at most 6 significant digits.
QString DoubleToString(float value);
// The decimal value; 0 when the text is not a decimal number in the int range.
int StringToInt(const QString& text);
// Stores the decimal value (0 when not a number) and returns whether it was one.
bool ParseInt(const QString& text, int* value);
// 0 when the text is not a number or lies outside the float range.
float StringToDouble(const QString& text);
// The texts with one blank between them.
QString JoinBySpace(const QStringList& texts);
// Trimmed, split at blanks, empty parts dropped.
QStringList SplitBySpace(const QString& text);
