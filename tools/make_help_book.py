#!/usr/bin/env python3
"""Writes the program's help book into data/help/: the project file kyrax.hhp, the contents
kyrax.hhc, the index kyrax.hhk, one page "<topic>.htm" for every topic of the command table in
view/HelpTopics.cpp and the page "Hotkeys.htm" that answers every other help request.

Run from anywhere: python3 tools/make_help_book.py. The output is committed."""
import html
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
TABLE = ROOT / "view" / "HelpTopics.cpp"
OUT = ROOT / "data" / "help"

# topic: (where it is in the menus, what it does)
PAGES = {
    "Tracks Add or Remove Via": ("Tracks > Add or Remove Via (key V)",
        "Chooses the via tool. A click on a track point places a via with the current via padstack; a click on an "
        "existing via removes it. Esc returns to the idle tool."),
    "View Inches": ("View > Inches",
        "Shows all lengths of the design in inches. Ctrl+U steps through inch, millimetre and mil."),
    "View Mil": ("View > Mil", "Shows all lengths of the design in mils (thousandths of an inch)."),
    "View Metric": ("View > Metric", "Shows all lengths of the design in millimetres."),
    "Board Clean": ("Board > Clean...",
        "Opens the Clean dialog, which removes what the design no longer uses from its own shape library, "
        "padstack table and net list, and can enforce a minimal copper ring around holes."),
    "Board Mirror": ("Board > Mirror",
        "Mirrors the view of the board so that it is seen from the bottom side. The command carries a check mark "
        "while the view is mirrored; the design itself is not changed."),
    "Board Rotate": ("Board > Rotate 90 degrees",
        "Turns the whole board, with every component, track, line, text and plane, by 90 degrees."),
    "Board Boardsize": ("Board > Boardsize...",
        "Chooses the board size tool: drag a rectangle to give the board its size and position. The tool snaps to "
        "the grid."),
    "Components Move All Text to Center": ("Components > Move All Text to Center...",
        "Puts the chosen texts (reference, type, shape name) of every component back at the centre of its "
        "outline."),
    "Settings Component Pad": ("Settings > Component Pad... (key S); also Pads > Component Padstacks...",
        "Opens the Select Pad dialog for the padstacks of component pins."),
    "Settings General Pad": ("Settings > General Pad...",
        "Opens the Select Pad dialog for the padstack that Pads > Add Manually places."),
    "Settings Layer": ("Settings > Layer... (key L)",
        "Opens the Select Default Layer dialog; the chosen layer becomes the work layer."),
    "Settings Pen Width": ("Settings > Pen Width... (key P)",
        "Opens the Pens dialog. The chosen pen width is also offered to every net as its track width."),
    "Settings Penstyle 45 degrees": ("Settings > Penstyle 45 degrees",
        "Switches 45-degree drawing on or off: while it is on, new track and line segments keep to multiples of "
        "45 degrees."),
    "Settings Via": ("Settings > Via...", "Opens the Select Pad dialog for the padstack that new vias get."),
    "Tools DRC Active": ("Tools > DRC Active (Ctrl+D)",
        "Switches the online design-rule check on or off. While it is on, every finished track edit is checked "
        "against the clearances and violations are listed in the bottom pane."),
    "Tools DRC Test All": ("Tools > DRC Test All",
        "Checks the clearances between all nets of the design; the errors found are listed in the bottom pane."),
    "Components Copy": ("Components > Copy",
        "Chooses the copy tool: click a component to pick up a copy of it, click again to place the copy."),
    "Components Delete": ("Components > Delete", "Chooses the delete tool: a click deletes the component under the cursor."),
    "Components Mirror": ("Components > Mirror",
        "Chooses the mirror tool: a click moves the component under the cursor to the other side of the board."),
    "Components MoveRotate": ("Components > Move/Rotate (key M)",
        "Chooses the move tool: click a component to pick it up, move it with the mouse or the cursor keys, turn it "
        "with the rotate keys and click again to put it down."),
    "Components Move Array Circular": ("Components > Move Array Circular...",
        "Opens a dialog in which you list components and give a centre, a radius and angles; on OK the listed "
        "components are placed on that circle."),
    "Components MoveRotate Text": ("Components > Move/Rotate Text...",
        "Asks which component text to edit (reference, type or shape name), then lets you pick up that text of a "
        "component, move and turn it."),
    "Components Properties": ("Components > Properties...",
        "Chooses the properties tool: a click on a component opens its Component Properties dialog."),
    "Components Replace Pads": ("Components > Replace Pads...",
        "Chooses the tool that gives the clicked component pin the current component padstack."),
    "Components Replace Shape": ("Components > Replace Shape...",
        "Asks for a shape from the library; each component clicked afterwards gets that shape."),
    "Components Rotate": ("Components > Rotate...",
        "Chooses the rotate tool: a click on a component asks for an angle and turns the component by it."),
    "Components Rotate 90 Degr": ("Components > Rotate 90 Degr.",
        "Chooses the tool that turns the clicked component by 90 degrees."),
    "Components Set Position": ("Components > Set Position...",
        "Chooses the tool that asks for a position and moves the clicked component there."),
    "Components Snap to grid": ("Components > Snap to grid",
        "Chooses the tool that moves the clicked component's placement point onto the snap grid."),
    "Lines Edit": ("Lines > Edit (character E on a non-copper layer)",
        "Chooses the line edit tool: pick a corner or a segment of a graphic line and move it."),
    "Lines Change Line Width": ("Lines > Change Line Width",
        "Chooses the tool that gives the clicked graphic line the current pen width."),
    "Lines Copy Lines": ("Lines > Copy Lines", "Chooses the tool that picks up a copy of the clicked graphic line."),
    "Lines Delete Lines": ("Lines > Delete Lines", "Chooses the tool that deletes the clicked graphic line."),
    "Lines Delete Segments": ("Lines > Delete Segments",
        "Chooses the tool that deletes one segment of a graphic line, splitting the line where needed."),
    "Pads Copy": ("Pads > Copy", "Chooses the tool that picks up a copy of the clicked free pad."),
    "Pads Delete": ("Pads > Delete", "Chooses the tool that deletes the clicked free pad."),
    "Pads MoveRotate": ("Pads > Move/Rotate", "Chooses the tool that picks up the clicked free pad to move and turn it."),
    "Pads Replace": ("Pads > Replace", "Chooses the tool that gives the clicked free pad the current general padstack."),
    "Pads Rotate": ("Pads > Rotate...", "Asks for an angle and turns the clicked free pads by it."),
    "Components Edit Shape Library": ("Components > Edit Shape Library...",
        "Opens the shape library browser: manage the groups and shapes of the library file, and open a shape in "
        "its own window to edit it. OK writes the changes to the library file; Cancel reads the file back and "
        "asks first where changes would be lost. Copy to Cache gives the design the library's version of the "
        "shape: every part of that shape changes with it, and a message says which parts and what changed in "
        "their pins."),
    "Board Edit Text": ("Board > Edit Text",
        "Chooses the text edit tool: click a board text to move it, turn it or change its properties."),
    "Tracks Edit": ("Tracks > Edit (character E on a copper layer)",
        "Chooses the track edit tool: pick a corner or a segment of a track and move it; the connected segments "
        "follow."),
    "Tracks Change Tracks Width": ("Tracks > Change Tracks Width",
        "Chooses the tool that gives the clicked track the current track width."),
    "Tracks Copy Tracks": ("Tracks > Copy Tracks",
        "Chooses the tool that picks up a copy of the clicked track; each further click leaves a copy."),
    "Tracks Delete Tracks": ("Tracks > Delete Tracks", "Chooses the tool that deletes the clicked track."),
    "Tracks Delete Segments": ("Tracks > Delete Segments", "Chooses the tool that deletes the clicked track segment."),
    "Planes Add Add Full Board": ("Planes > Add > Add Full Board",
        "Asks for a border width and places a copper plane over the whole board, inset by that border, on the "
        "work layer; the plane is filled at once."),
    "Planes Add Add Circle": ("Planes > Add > Add Circle", "Places a copper plane shaped by a circle that you drag."),
    "Planes Add Add Polyline": ("Planes > Add > Add Polyline",
        "Places a small square copper plane whose outline you then edit corner by corner."),
    "Planes Add Add Rectangle": ("Planes > Add > Add Rectangle",
        "Places a copper plane shaped by a rectangle that you drag."),
    "Planes Delete All": ("Planes > Delete All", "Asks for confirmation, then removes every copper plane of the design."),
    "Planes Edit": ("Planes > Edit",
        "Chooses the plane outline tool: pick a corner of the current plane's outline to move it, or a long side "
        "to insert a corner."),
    "Planes Refill All": ("Planes > Refill All",
        "Fills every copper plane again around the tracks, pads and texts that now lie in it."),
    "Planes Refill Layer": ("Planes > Refill Layer", "Fills the copper planes of the work layer again."),
    "File Export Export Components Netnames": ("File > Export > Components Netnames",
        "Writes a list of every component pin with the name of its net."),
    "Board Configuration": ("Board > Configuration...",
        "Opens the design's configuration pages: display, design rules and the other settings kept in the design "
        "file."),
    "File Import DXF": ("File > Import > Autodesk DXF to Shapes Library...",
        "Reads a DXF drawing and stores it as a shape in a library."),
    "File Import Kyrax DOS Components": ("File > Import > Kyrax DOS Components (LMC)...",
        "Reads the component libraries of the old DOS program into the library file."),
    "File Import Kyrax DOS Project": ("File > Import > Kyrax DOS Project (CNF+PLY+CMP)...",
        "Opens a project of the old DOS program as a new design."),
    "File Import LMC Drawing": ("File > Import > Kyrax DOS Drawing LMC...",
        "Opens a drawing of the old DOS program as a new design."),
    "File Open Backup": ("File > Open Backup...",
        "Opens one of the automatic backup copies of a design from the backup folder."),
    "File Open Infofiles": ("File > Open Infofiles",
        "Asks for a text file in the design's folder (placement lists, reports) and opens it in the text viewer."),
    "File Output": ("File > Output...",
        "Asks which output job to run and writes its files (Gerber, drill and the other manufacturing data)."),
    "Tools Run Schematic Application": ("Tools > Run Schematic Application",
        "Starts the schematic program named in the settings with the schematic that belongs to this design."),
    "Settings Selection Filters Only at Worklayer": ("Settings > Selection Filters > Only at Worklayer",
        "While on, only objects on the work layer can be selected."),
    "Board Import from Template": ("Board > Import from Template...",
        "Copies chosen parts of a design template into this design: definitions such as the layer table, "
        "colours, output jobs, shapes, padstacks and pen widths, and data such as the board outline, graphic "
        "lines and free pads."),
    "Netlist Add new Net": ("Netlist > Add new Net", "Asks for a name and adds a new empty net."),
    "Netlist Delete All Unused Nets": ("Netlist > Delete All Unused Nets",
        "Deletes every net that has neither pins nor copper."),
    "Netlist Connect Pins to Nets": ("Netlist > Connect Pins to Nets",
        "Chooses the tool that puts the clicked component pins into the current net; the pins show their net "
        "indexes meanwhile."),
    "Netlist Load": ("Netlist > Load...", "Reads a netlist file and connects the design's component pins by it."),
    "Netlist Update from NetPins": ("Netlist > Update from NetPins",
        "Rebuilds the nets from the net that each component pin carries."),
    "Netlist Rebuild from Tracks": ("Netlist > Rebuild from Tracks",
        "Rebuilds the nets from the copper: pins joined by tracks end up in one net."),
    "Netlist All Nets to Net 0": ("Netlist > All Nets to Net 0",
        "Removes every pin and every track from its net: all copper belongs to net 0 afterwards."),
    "Netlist Save": ("Netlist > Save...", "Writes the design's nets to a netlist file."),
    "View Components Pin Info Font for Pin Info": ("View > Components Pin Info > Font for Pin Info...",
        "Chooses the font in which pin numbers, net names and the other pin information are written."),
    "Pads Add Rectangular Array": ("Pads > Add Rectangular Array...",
        "Places free pads in rows and columns: start point, distances, counts and rotation are asked in a dialog."),
    "Pads Add Circular Array": ("Pads > Add Circular Array...",
        "Places free pads evenly on a circle: centre, radius, count and rotation are asked in a dialog."),
    "Tracks Add Circles": ("Tracks > Add Circles", "Draws a circular track on the work layer."),
    "Components Add": ("Components > Add...",
        "Opens the shape browser; the chosen shape becomes a new component that follows the cursor until you click."),
    "Tracks Add Ellipses": ("Tracks > Add Ellipses", "Draws an elliptical track on the work layer."),
    "Lines Add": ("Lines > Add (character T on a non-copper layer)",
        "Draws a graphic line on the work layer: each click fixes a corner; the context menu ends or changes the "
        "line."),
    "Lines Add Circles": ("Lines > Add Circles", "Draws a graphic circle on the work layer."),
    "Lines Add Ellipses": ("Lines > Add Ellipses", "Draws a graphic ellipse on the work layer."),
    "Lines Add Rectangles": ("Lines > Add Rectangles...", "Draws a graphic rectangle on the work layer."),
    "Pads Add Manually": ("Pads > Add Manually (character S on a copper layer)",
        "Places free pads with the current general padstack, one per click."),
    "Tracks Add Rectangles": ("Tracks > Add Rectangles", "Draws a rectangular track on the work layer."),
    "Board PlaceText": ("Board > PlaceText...", "Asks for a text and places it on the work layer."),
    "Tracks Add": ("Tracks > Add (character T on a copper layer)",
        "Draws a track on the work layer: the first click starts it, each further click fixes a corner; the "
        "context menu ends or changes the track."),
    "Settings Quik Select Grid Sizes": ("Settings > Quick Select Grid Sizes... (F9)",
        "Shows the list of grid sizes; the chosen one becomes the snap grid."),
    "Tools Ratsnest Active": ("Tools > Ratsnest Active",
        "Switches the ratsnest on or off: the straight lines that show which pins still need a connection."),
    "Tools AutoRouting Route All TOP and BOT Layers": ("Tools > AutoRouting > Route All TOP and BOT Layers",
        "Routes every open connection, first on the bottom layer and then on the top layer."),
    "Tools AutoRouting Route All Default Layer": ("Tools > AutoRouting > Route All Default Layer",
        "Routes every open connection on the work layer."),
    "Tools AutoRouting Route Manual Tracks": ("Tools > AutoRouting > Route Manual Tracks (key R)",
        "Chooses the tool that routes the clicked ratsnest line on the work layer."),
    "Board Selection Tool": ("Board > Selection Tool",
        "Chooses the selection tool: drag a band around objects to select them (Ctrl toggles), then move, copy or "
        "delete the selection. What can be selected is set under Settings > Selection Filters."),
    "Settings Selection Filters Tracks of Components": ("Settings > Selection Filters > Tracks of Components",
        "While on, selecting components also selects the tracks that belong to them."),
    "Settings Selection Filters Blocks": ("Settings > Selection Filters > Blocks",
        "The selection tool selects whole blocks of objects."),
    "Settings Selection Filters Components": ("Settings > Selection Filters > Components",
        "The selection tool may select components."),
    "Settings Selection Filters Electrical Objects": ("Settings > Selection Filters > Electrical Objects",
        "The selection tool may select objects on copper layers."),
    "Settings Selection Filters Lines": ("Settings > Selection Filters > Lines",
        "The selection tool selects whole lines and tracks."),
    "Settings Selection Filters Nets": ("Settings > Selection Filters > Nets",
        "The selection tool selects whole nets."),
    "Settings Selection Filters Non Electrical Objects": ("Settings > Selection Filters > Non Electrical Objects",
        "The selection tool may select objects on the other layers."),
    "Settings Selection Filters Pads": ("Settings > Selection Filters > Pads", "The selection tool may select free pads."),
    "Settings Selection Filters Planes": ("Settings > Selection Filters > Planes",
        "The selection tool may select copper planes."),
    "Settings Selection Filters Points": ("Settings > Selection Filters > Points",
        "The selection tool selects single corner points of lines and tracks."),
    "Settings Selection Filters Texts": ("Settings > Selection Filters > Texts", "The selection tool may select texts."),
    "Settings Selection Filters Vias": ("Settings > Selection Filters > Vias", "The selection tool may select vias."),
    "Settings Set Grid": ("Settings > Set Grid... (Ctrl+G)",
        "Opens the Set Grid dialog: the snap grid, the display grid and their steps."),
    "Settings Set Grid Offset": ("Settings > Set Grid Offset...",
        "Opens Move User Offset, which puts the grid origin at an offset from a component pin, at the board centre "
        "or at (0, 0). Use cursor closes the dialog and lets you click the new origin on the board."),
    "Settings Snap to Grid": ("Settings > Snap to Grid", "Switches snapping of the cursor to the grid on or off."),
    "Settings Snap to Guidelines": ("Settings > Snap to Guidelines ([ and ])",
        "Steps the snapping to guide lines through its strengths; the keys [ and ] step down and up."),
    "Components Text Options": ("Components > Text Options...",
        "Opens the Component Text dialog: size, pen and position of the component texts."),
    "Tools AutoRouting UnRoute All Only Autorouted": ("Tools > AutoRouting > UnRoute All (Only Autorouted)",
        "Deletes every track that the autorouter made; tracks drawn by hand stay."),
    "File User Configuration": ("File > User Configuration...",
        "Opens the program's settings: start-up choices, folders, backups and the other files the program uses."),
    "View Auto Panning": ("View > Auto Panning",
        "While on, the view scrolls by itself when the cursor comes near its edge."),
    "View Bottom Pane": ("View > Bottom Pane", "Shows or hides the pane of messages and design-rule errors below the board."),
    "View Components Text": ("View > Components Text... (character ;)",
        "Chooses which component texts are shown: reference, type and shape name."),
    "View Holes always visible": ("View > Holes always visible",
        "While on, the drill holes stay visible whatever layers are shown."),
    "View Select Layerset": ("View > Select Layerset... (key D)",
        "Opens Display Layerset: choose which set of layers is shown and in which order they are drawn."),
    "View Left Pane": ("View > Left Pane", "Shows or hides the column with the mini view and the component list."),
    "Settings Lock Relative Ruler": ("Settings > Lock Relative Ruler (F6)",
        "Locks the origin of the relative coordinates in the status bar; F6 also moves that origin to the cursor."),
    "View Long Cursor crosshair": ("View > Long Cursor (crosshair) (Shift+A)",
        "Switches the cross-hair across the whole view on or off."),
    "Board Properties": ("Board > Properties",
        "Shows the design's numbers: components, pins, nets, board width and height."),
    "View Components Pin Info Hide": ("View > Components Pin Info > Hide", "Writes no information on the pins."),
    "View Components Pin Info Hole Diameters": ("View > Components Pin Info > Hole Diameters",
        "Writes each pin's hole diameter on it."),
    "View Components Pin Info Net Index": ("View > Components Pin Info > Net Index", "Writes each pin's net number on it."),
    "View Components Pin Info Net Names": ("View > Components Pin Info > Net Names", "Writes each pin's net name on it."),
    "View Components Pin Info Pin Numbers": ("View > Components Pin Info > Pin Numbers", "Writes each pin's number on it."),
    "View Components Pin Info Padstack Index": ("View > Components Pin Info > Padstack Index",
        "Writes each pin's padstack number on it."),
    "View Components Pin Info Padstack Names": ("View > Components Pin Info > Padstack Names",
        "Writes each pin's padstack name on it."),
    "View Components Pin Info Subnet Mark": ("View > Components Pin Info > Subnet Mark",
        "Marks the pins whose copper is not yet joined to the rest of their net."),
    "View Planes Hatchview": ("View > Planes > Hatchview", "Draws the copper planes as their hatch lines only."),
    "View Planes Hide": ("View > Planes > Hide", "Hides the copper planes."),
    "View Planes WYSIWYG": ("View > Planes > WYSIWYG", "Draws the copper planes filled, as they will be made."),
    "View Scroll bars": ("View > Scroll bars", "Shows or hides the scroll bars of the board view."),
    "View Grid": ("View > Grid (character .)", "Steps the grid display through invisible, dots and lines."),
    "View Guidelines": ("View > Guidelines", "Shows or hides the guide lines that help to draw tracks."),
    "View Tooltip at Cursor": ("View > Tooltip at Cursor (key H)",
        "While on, a tip at the cursor names the object under it."),
    "Components Component Table": ("Components > Component Table",
        "Opens the table of all components: reference, type, shape, position, rotation and side, editable."),
    "Board Layer Table": ("Board > Layer Table", "Opens the table of the layers: names, colours and use."),
    "Netlist NetList Table": ("Netlist > NetList Table", "Opens the table of all nets with their widths and clearances."),
    "Pads Padstack Table": ("Pads > Padstack Table", "Opens the table of the design's padstacks."),
    "Components Shape Table": ("Components > Shape Table", "Opens the table of the shapes the design uses."),
    "View Toggle Transparent Colors": ("View > Toggle Transparent Colors (F5)",
        "Switches between opaque layers and transparent colours, in which lower layers shine through."),
    "View Components Ref Names": ("View > Components Ref. Names",
        "While on, every component's reference is written over the board."),
    "View Zoom": ("View > Zoom...", "Shows the list of zoom steps; the chosen one is applied around the cursor."),
    "Lines Add Coils": ("Lines > Add Coils...", "Asks for the coil's turns and size and draws a coil of graphic lines."),
    "File New": ("File > New", "Starts a new design: the New PCB Design dialog asks for its board and layers."),
    "File Open": ("File > Open... (Ctrl+O)", "Opens a design file (.PCB)."),
    "File Close": ("File > Close", "Closes the active design; you are asked to save changes first."),
    "File Save": ("File > Save (Ctrl+S)", "Saves the active design under its file name."),
    "File Save As": ("File > Save As...", "Saves the active design under a new file name."),
    "File Print Setup": ("File > Print Setup...", "Chooses the printer and the paper."),
    "File Print": ("File > Print... (Ctrl+P)", "Prints the board as it is shown."),
    "File Print Preview": ("File > Print Preview", "Shows the printed page before printing."),
    "File Send Mail": ("File > Send Mail...", "Sends the design file by e-mail."),
    "File Recent File": ("File > the recent files (1 to 8)", "Opens one of the designs used last."),
    "Edit Undo": ("Edit > Undo (Ctrl+Z)", "Takes back the last change of the design."),
    "Edit Redo": ("Edit > Redo (Ctrl+Y)", "Makes a change taken back with Undo again."),
    "Window Cascade": ("Window > Cascade", "Arranges the design windows overlapping."),
    "Window Tile Horizontal": ("Window > Tile Horizontal", "Arranges the design windows one above the other."),
    "Window Tile Vertical": ("Window > Tile Vertical", "Arranges the design windows side by side."),
    "Help About Kyrax": ("Help > About Kyrax PCB...", "Shows the program's version and legal notice."),
    "File Exit": ("File > Exit", "Ends the program; you are asked to save changed designs first."),
    "Help Help Contents": ("Help > Help Contents", "Opens this help."),
    "View Toolbar": ("View > Toolbar", "Shows or hides the toolbar."),
    "View Status Bar": ("View > Status Bar", "Shows or hides the status bar."),
}

# The board view's keys: (key, what it does).
HOTKEYS = [
    ("F1", "Help on the current tool; in a dialog, help on the command that opened it."),
    ("F5", "Toggle transparent colours."),
    ("F6", "Move the relative ruler's origin to the cursor and lock or unlock it."),
    ("F9", "Quick Select Grid Sizes."),
    ("0 to 9", "Choose the work layer by its number (with Shift and Ctrl for the higher layers)."),
    ("Cursor keys", "Move the cursor one snap step; Home, End, Page Up and Page Down move it diagonally."),
    ("Space", "Acts as a click at the cursor."),
    ("Esc", "End the current action; in the ready state return to the idle tool."),
    ("Enter", "With the selection tool: finish moving the selection."),
    ("Delete", "With the selection tool: delete the selection."),
    ("A / Shift+A", "Draw the long cross-hair once at the cursor / switch the long cross-hair on or off."),
    ("C / Shift+C", "Bring the cursor towards the centre / centre the view on the cursor."),
    ("D / Ctrl+D", "Select Layerset / switch DRC Active on or off."),
    ("E", "Edit tool of the work layer: Tracks > Edit on copper, Lines > Edit elsewhere."),
    ("Ctrl+G", "Set Grid."),
    ("H", "Tooltip at Cursor on or off."),
    ("I / O", "Zoom in / zoom out (the mouse wheel does the same)."),
    ("L", "Select the work layer."),
    ("M", "Components > Move/Rotate."),
    ("N", "Components Pin Info."),
    ("P, W", "Pens (Settings > Pen Width)."),
    ("Q / Shift+Q", "Draw the diagonal cross-hair once / switch it on or off."),
    ("R", "Route the ratsnest line at the cursor (Route Manual Tracks)."),
    ("S", "On copper: Pads > Add Manually."),
    ("T", "Draw: Tracks > Add on copper, Lines > Add elsewhere."),
    ("Ctrl+U", "Step the display unit through inch, mm and mil."),
    ("V", "Tracks > Add or Remove Via."),
    ("X, Y", "Enter a cursor position."),
    ("Z Z", "Zoom to the whole board."),
    ("Z E", "Zoom to all objects."),
    ("Z W", "Zoom window: drag the rectangle to show."),
    (";", "Components Text."),
    (".", "Step the grid display."),
    ("[ / ]", "Snap to guide lines weaker / stronger."),
    ("/", "Open the context menu."),
    ("Ctrl+Z / Ctrl+Y", "Undo / Redo."),
]

MENU_ORDER = ["File", "Edit", "View", "Board", "Components", "Pads", "Tracks", "Lines", "Planes", "Netlist", "Tools",
              "Settings", "Window", "Help"]


def read_table():
    text = TABLE.read_text(encoding="utf-8")
    entries = [(int(i), t) for i, t in re.findall(r'\{(\d+), "([^"]+)"\}', text)]
    if not entries:
        sys.exit("no topics found in " + str(TABLE))
    return entries


def page(title, body):
    return ("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html>\n<head>\n"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
            f"<title>{html.escape(title)}</title>\n</head>\n<body>\n<h2>{html.escape(title)}</h2>\n{body}"
            "<hr>\n<p><a href=\"Hotkeys.htm\">Hotkeys</a></p>\n</body>\n</html>\n")


def topic_page(topic, menu, text):
    return page(topic, f"<p><b>Menu:</b> {html.escape(menu)}</p>\n<p>{html.escape(text)}</p>\n")


def hotkeys_page():
    rows = "".join(f"<tr><td><b>{html.escape(k)}</b></td><td>{html.escape(d)}</td></tr>\n" for k, d in HOTKEYS)
    body = ("<p>The keys of the board view. Letters work in any tool unless a tool takes them itself.</p>\n"
            f"<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">\n{rows}</table>\n"
            "<p>The mouse wheel zooms one step per turn around the cursor; the right mouse button opens the "
            "context menu of the current tool.</p>\n")
    return page("Hotkeys", body)


def sitemap_item(name, local, indent):
    pad = "  " * indent
    return (f"{pad}<LI> <OBJECT type=\"text/sitemap\">\n"
            f"{pad}  <param name=\"Name\" value=\"{html.escape(name)}\">\n"
            f"{pad}  <param name=\"Local\" value=\"{html.escape(local)}\">\n"
            f"{pad}</OBJECT>\n")


def sitemap(items):
    return ("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML>\n<HEAD>\n"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n</HEAD>\n<BODY>\n"
            f"<UL>\n{items}</UL>\n</BODY>\n</HTML>\n")


def main():
    entries = read_table()
    missing = [t for _, t in entries if t not in PAGES]
    extra = sorted(set(PAGES) - {t for _, t in entries})
    if missing or extra:
        sys.exit(f"topics without a page: {missing}; pages without a topic: {extra}")
    OUT.mkdir(parents=True, exist_ok=True)
    for old in OUT.glob("*.htm"):
        old.unlink()

    files = []
    for _, topic in entries:
        menu, text = PAGES[topic]
        name = topic + ".htm"
        (OUT / name).write_text(topic_page(topic, menu, text), encoding="utf-8")
        files.append(name)
    (OUT / "Hotkeys.htm").write_text(hotkeys_page(), encoding="utf-8")
    files.append("Hotkeys.htm")

    # Contents: the menus in menu-bar order; in each the framework's standard commands (New, Open, ...,
    # Exit) first, then the program's own, each group in id order.
    contents = sitemap_item("Hotkeys", "Hotkeys.htm", 0)
    ordered = sorted(entries, key=lambda e: (e[0] < 57600, e[0]))
    for menu in MENU_ORDER:
        topics = [t for _, t in ordered if t.split(" ", 1)[0] == menu]
        if not topics:
            continue
        contents += sitemap_item(menu + " menu", topics[0] + ".htm", 0) + "<UL>\n"
        for t in topics:
            contents += sitemap_item(t.split(" ", 1)[1], t + ".htm", 1)
        contents += "</UL>\n"
    (OUT / "kyrax.hhc").write_text(sitemap(contents), encoding="utf-8")

    index = "".join(sitemap_item(t, t + ".htm", 0) for t in sorted([t for _, t in entries] + ["Hotkeys"],
                                                                    key=str.lower))
    (OUT / "kyrax.hhk").write_text(sitemap(index), encoding="utf-8")

    project = ("[OPTIONS]\nCompatibility=1.1 or later\nContents file=kyrax.hhc\nIndex file=kyrax.hhk\n"
               "Default topic=Hotkeys.htm\nDefault Window=main\nLanguage=0x409 English (United States)\n"
               "Title=Kyrax PCB Help\nCharset=utf-8\n\n[FILES]\n" + "".join(f + "\n" for f in files))
    (OUT / "kyrax.hhp").write_text(project, encoding="utf-8")
    print(f"wrote {len(files)} pages to {OUT}")


if __name__ == "__main__":
    main()
