#pragma once
// Ids of the string table entries (core/StringTable.cpp) that the core asks for by name, one
// constant each. Command prompts are asked for by command id (core/CommandIds.h).

constexpr unsigned kIdsAddSptPad = 308;            // "Add SPT Pad?"
constexpr unsigned kIdsRemoveSptPad = 310;         // "Remove SPT Pad?"
constexpr unsigned kIdsFontNotFound = 350;         // "Font not found"
constexpr unsigned kIdsCompareWithNetlist = 351;   // "Compare with netlist"
constexpr unsigned kIdsNo = 369;                   // "NO"
constexpr unsigned kIdsNotSupported = 370;         // "Not supported fileformat"
constexpr unsigned kIdsUnNamed = 405;              // "UnNamed"
constexpr unsigned kIdsTooManyPens = 408;          // "To many pens in pentable ..."
constexpr unsigned kIdsYes = 410;                  // "YES"
constexpr unsigned kIdsPointsRemoved = 617;        // "Error: There are %d points removed ..."
constexpr unsigned kIdsMinimumTwoNets = 619;       // "DRC Error! Minimum is 2 Nets."
constexpr unsigned kIdsAskBackAnnotation = 626;    // "Save WAS-IS.SWP file for Back Anotate ..."
constexpr unsigned kIdsBackAnnotationError = 627;  // "Error. Can't open WAS-IS.SWP file!!"
constexpr unsigned kIdsViaInShape = 628;           // "VIA in SHAPE!!"
constexpr unsigned kIdsUnderConstruction = 629;    // "Under Construction! Try?"
constexpr unsigned kIdsError = 643;                // "Error"
constexpr unsigned kIdsAppTitle = 57344;           // "Kyrax PCB", the caption of message boxes
