<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>PrinterStatusView</name>
    <message>
        <source>Server name</source>
        <translation>Servername</translation>
    </message>
    <message>
        <source>Server version</source>
        <translation>Serverversion</translation>
    </message>
    <message>
        <source>Disk available</source>
        <translation>Freier Plattenplatz</translation>
    </message>
    <message>
        <source>Disk total</source>
        <translation>Plattenplatz gesamt</translation>
    </message>
    <message>
        <source>Memory available</source>
        <translation>Freier Speicher</translation>
    </message>
    <message>
        <source>Product family</source>
        <translation>Produktfamilie</translation>
    </message>
    <message>
        <source>Operating system</source>
        <translation>Betriebssystem</translation>
    </message>
    <message>
        <source>PCL</source>
        <translation>PCL</translation>
    </message>
    <message>
        <source>PostScript</source>
        <translation>PostScript</translation>
    </message>
    <message>
        <source>TintGuard</source>
        <translation>TintGuard</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Speicher</translation>
    </message>
    <message>
        <source>Item %1</source>
        <translation>Eintrag %1</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>No server information</source>
        <translation>Keine Serverinformationen</translation>
    </message>
    <message>
        <source>Toner</source>
        <translation>Toner</translation>
    </message>
    <message>
        <source>Trays</source>
        <translation>Fächer</translation>
    </message>
    <message>
        <source>Tray</source>
        <translation>Fach</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Füllstand</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Ask the printer for its toner levels and trays again</source>
        <translation>Tonerstände und Fächer erneut vom Drucker abfragen</translation>
    </message>
    <message>
        <source>No toner information</source>
        <translation>Keine Tonerinformationen</translation>
    </message>
</context>
<context>
    <name>PrintingPreferencesDialog</name>
    <message>
        <source>Printing Preferences</source>
        <translation>Druckeinstellungen</translation>
    </message>
    <message>
        <source>Not available with %1</source>
        <extracomment>Tool tip of a greyed choice; %1 names the settings that exclude it.</extracomment>
        <translation>Nicht verfügbar mit %1</translation>
    </message>
    <message>
        <source>Choose a server preset...</source>
        <translation>Servervorgabe wählen …</translation>
    </message>
    <message>
        <source>&amp;Preset:</source>
        <translation>&amp;Vorgabe:</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>The printer&apos;s options could not be read.</source>
        <translation>Die Optionen des Druckers konnten nicht gelesen werden.</translation>
    </message>
    <message>
        <source>&amp;Watermarks</source>
        <translation>&amp;Wasserzeichen</translation>
    </message>
    <message>
        <source>P&amp;rinter</source>
        <translation>&amp;Drucker</translation>
    </message>
</context>
<context>
    <name>WatermarksView</name>
    <message>
        <source>New Watermark</source>
        <translation>Neues Wasserzeichen</translation>
    </message>
    <message>
        <source> pt</source>
        <translation> pt</translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>First page only</source>
        <translation>Nur erste Seite</translation>
    </message>
    <message>
        <source>Print this watermark on the job</source>
        <translation>Dieses Wasserzeichen auf den Auftrag drucken</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>Font:</source>
        <translation>Schrift:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Angle:</source>
        <translation>Winkel:</translation>
    </message>
    <message>
        <source>Colour (R, G, B):</source>
        <translation>Farbe (R, G, B):</translation>
    </message>
    <message>
        <source>Horizontal offset:</source>
        <translation>Horizontaler Versatz:</translation>
    </message>
    <message>
        <source>Vertical offset:</source>
        <translation>Vertikaler Versatz:</translation>
    </message>
</context>
</TS>
