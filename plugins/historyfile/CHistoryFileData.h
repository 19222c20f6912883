#pragma once

#include "CHistoryAnnotation.h"
#include "IHistorySource.h"

#include <QList>
#include <QString>
#include <QVector>

#include <exception>

// One sample of a history series as a file holds it.
struct CHistorySample
{
    qint64 time;
    float value;
};

class CHistoryFileSeries
{
public:
    QString label;
    QVector<CHistorySample> samples;
};

// A trace of a history file: its description and its series.
class CHistoryFileTrace : public CHistoryTraceInfo
{
public:
    QList<CHistoryFileSeries> series;
};

// Everything a history file holds.
class CHistoryFileData
{
public:
    QString sourceName;
    QList<CHistoryFileTrace> traces;
    QList<CHistoryAnnotation> annotations;
};

// The file thread could not read or write the file.
class CFileException : public std::exception
{
public:
    const char* what() const noexcept override { return "history file access failed"; }
};

// The bytes are not a valid history file.
class CHistoryFileInvalid : public std::exception
{
public:
    const char* what() const noexcept override { return "not a valid history file"; }
};
