#pragma once

#include "Runtime/persistence/scriptfields/ScriptFieldCommand.h"

class BinaryWriteTransfer;

// The write kind's finished list (ScriptFieldWrite.h), compiled once per
// class into a flat plan of steps (ScriptFieldWriteStep): one copy for each
// run of fields written as their bytes (taking the one-byte fields that
// follow it along), one step for each string, matrix, reference or plain
// array, and nested classes inline behind their header step, closed by an
// End (a nested class of one copy is written by its header step). A write
// is one loop over the steps, with no call through a command's operation
// and no context built per field; what a step does not cover runs its
// command.
//
// Running a plan writes the bytes running its list writes, wherever the
// stream stands, and makes the same objects (a nested class field or array
// element holding null gets a new object that stays).

// Compiles a finished write list into plan, which refers to the list's
// commands: the list must stay where it is while the plan is used.
void CompileScriptFieldWritePlan(const ScriptFieldCommandList& list, ScriptFieldWritePlan& plan);

// Writes the serialized fields of object (of class klass) by running plan.
void RunScriptFieldWritePlan(const ScriptFieldWritePlan& plan, BinaryWriteTransfer& transfer, ScriptObject* object,
                             ScriptClass* klass);
