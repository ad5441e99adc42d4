/*
 * Keeps the help page's wording as a fixed table of text views and hands it out whole through one
 * read-only accessor. The table is built into the program as constants, so nothing is loaded,
 * allocated or freed, and there is no order of calls to keep. A view shows the entries in array
 * order, one list line each. The layout code reads the same table through TextsToFit, so that the
 * pixels these lines need can count towards the scale of the whole window.
 */
#include "window/help_text.h"

namespace polnex::shell {

namespace {

// The array's size comes from kHelpLineCount in the header, so adding or removing a line means
// changing that count too. One entry too many does not compile, but one too few compiles and
// leaves an empty line at the end. A forgotten comma does the same more quietly: the compiler
// joins the two neighbouring literals into one long line and the last entry becomes empty. Spacer
// lines hold a single blank, and a doubled backslash shows as one. A line longer than the others
// can enlarge the window, because ScaleForTexts raises the scale until the widest measured text
// fits.
constexpr std::array<std::string_view, kHelpLineCount> kHelpLines = {
    // Using the program.
    "Conversion Utility for ZUR Surveyors Virozarud files.",
    "1. You must have an environment varible set for proper",
    "  operation. KYNE_POLNEX_DIR = (The installation path)",
    "  Without this setting the program will not function",
    "  most productively and cannot be called from Geopak.",
    "2. Click the filename button to browse to the directory",
    "  where the filename will be downloaded.  Or key in the",
    "  drive, path and filename in the input box.  You must",
    "  enter the filename with the extension .HVD.",
    "3. Click the download button.  This will start the Pavlux",
    "  communications software.  See notes below.",
    "4. Choose whether the file is metric or english.",
    "5. Enter the prefix to add to point numbers.  Current KYNE",
    "  standard dictates 'S' for survey points. 'ST' for stakeout.",
    "6. Enter the field code used to indicate points on curve.",
    "  Usually '*'(asterisk)",
    "7. Enter a suffix to append to each Geopak chain name",
    "8. Enter the string used to designate field comments",
    "9. Click the Convert button to perform the conversion.",
    "10.The OBS file is generated.",
    "11.Look at the Feature Name tab to review point features",
    "  Make any necessary changes to features and press",
    "  Convert again. Repeat feature changes if necessary.",
    "12. To edit description or features, click in the cell",
    "  and make changes above.",
    "  To erase an entire line, click in the row then hold shift",
    "  as you click again",
    "13.Use Geopak raw data editor for angle/distance changes.",
    " ",

    // The communications program.
    "Pavlux for Microsoft Windows version 0.80 by Anselm",
    "Torvaldeck is distributed with this program.  This is a ",
    "freeware program available for download on the internet. ",
    "Versions previous to this will have problems with long ",
    "pathnames. Other communications programs may work",
    "but have not been tested.",
    " ",

    // Installing it, and how the download goes.
    "POLNEX expects to use this program for communications with ",
    "the data collector.  It also expects configuration settings ",
    "to be stored in a file named server.pvx. This software can ",
    "be installed in any directory.  If you load it into a ",
    "directory other than c:\\pavlux\\wpavlux, you must edit the  ",
    "POLNEX.INI file.  You may also use another filename for storage ",
    "of the settings.  If you do,you must edit the INI file.",
    " ",
    "The PVX file is copied to the project directory if not there",
    "already to insure downloads go into this directory.",
    "The pavlux program is then launched using these",
    "settings.  Pavlux will need to be set for server mode",
    "and then the files downloaded from the data collector.",
    "When pavlux is closed, control is returned to the main",
    "program.",
    " ",
    "Version History:",
    " ",

    // Releases.
    "1.x - DOS version for the early Terramodel TRV format",
    "2.x - DOS version with the TRV version 2 enhancements",
    "3.x - Windows version, using the freeware Pavlux program",
    "3.5x, 3.6x - Beta builds adding GEOPAK OBS output",
    "4.0 - GEOPAK OBS output finished",
    "4.1.x - Beta builds adding feature code editing; POLOBS merged",
    "        in (the earlier OBS converter POLOBS is retired)",
    "4.1.11 - Corrected the angles in the TRV file",
    "4.1.12 - Corrected the OBS file output",
    "4.1.13 - Corrected the detection of a reversed instrument",
    "4.2.0 - The TRV file can be switched off",
    "        Several features on one point",
    "        Taped measurements",
    "4.2.1 - Fixed turned multiple angles",
    "4.2.2 - Fixed the OBS Only box",
    "4.2.3 - Fixed taped shots",
    "4.2.4 - Taped shots allow an angle of 0.0",

    // Known issues and wishes.
    " ",
    "Known Issues",
    "1. ",
    " ",
    "2. Point editing grid often contains garbage in first six lines",
    " ",
    "3. Advanced OBS functionality not supported.  IE angle only,",
    "    distance only shots.  These can be performed on data collector",
    "    but will require manual editing in OBS editor.",
    " ",
    "Desired Enhancments",
    "1. Incorporate Zeiss digital level data",
    "2. Advanced OBS functionality",
    "3. Search, replace and sorting capibility in point editor",
    " ",
    " ",
};

}  // namespace

// Returns a reference, not a copy, and TextsToFit depends on that: it calls HelpLines() once for
// begin() and once for end(), and the two iterators form a range only because both calls name the
// same array. Returned by value, they would point into two different temporaries. The literals
// live as long as the program, so a caller may keep the views.
const std::array<std::string_view, kHelpLineCount>& HelpLines() { return kHelpLines; }

}  // namespace polnex::shell
