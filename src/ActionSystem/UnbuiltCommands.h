#pragma once
// Script commands whose subsystem is not part of this build yet.  The program's own scripts call
// them (the per-file script of a batch level, the model's lines), and a script that called a
// command nobody answers would stop with "No such action" or, worse, a command that does nothing
// would let it go on as if the work were done.  Each such command is registered here with a
// handler that changes nothing and fails its packet with error code 2 and a message that names
// what is missing ("SavePDF is not available in this build: the cell-type graphs and reports
// are not part of it yet.").  A command that its own subsystem has registered keeps that
// handler: registration here only fills gaps, so the table shrinks as the subsystems land.

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

namespace zv {

// Registers the refusing handlers that are still missing, and enters each command's global
// name with the class that will serve it.  Called once when the application starts; calling it
// again changes nothing.
void RegisterUnbuiltCommands();

// The subsystem named by the refusing handler registered for the command, or an empty text when
// the command has a handler of its own (or none at all).
QString UnbuiltCommandSubsystem(const QString& className, const QString& command);

// The message of a command that the program's texts name but no part of the program offers
// ("RandomizeData is not provided by this program.").
QString NotProvidedCommandMessage(const QString& command);

// The commands still refused this way, as (class, command), in the table's order; empty once
// every subsystem is built.
QList<QPair<QString, QString>> UnbuiltCommands();

// The message of a refused command.
QString UnbuiltCommandMessage(const QString& command, const QString& subsystem);

}  // namespace zv
