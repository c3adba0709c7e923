#pragma once

class QPrinter;

// The printer chosen in the frame's printer set-up; previews start from it.
QPrinter& chosenPrinter();
