<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ControllerStatusView</name>
    <message>
        <source>Asking the controller for its toner and trays…</source>
        <translation>Toner und Fächer werden beim Controller abgefragt…</translation>
    </message>
    <message>
        <source>The controller cannot be reached.</source>
        <translation>Der Controller ist nicht erreichbar.</translation>
    </message>
    <message>
        <source>The controller did not answer.</source>
        <translation>Der Controller hat nicht geantwortet.</translation>
    </message>
    <message>
        <source>%1 %2%</source>
        <translation>%1 %2 %</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>Toner: %1</source>
        <translation>Toner: %1</translation>
    </message>
    <message>
        <source>Trays: %1</source>
        <translation>Fächer: %1</translation>
    </message>
    <message>
        <source>The controller reports no toner or trays.</source>
        <translation>Der Controller meldet weder Toner noch Fächer.</translation>
    </message>
</context>
<context>
    <name>PreviewPane</name>
    <message>
        <source>Previous page</source>
        <translation>Vorherige Seite</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>Nächste Seite</translation>
    </message>
    <message>
        <source>The document is chosen when you print: nothing to preview yet.</source>
        <translation>Das Dokument wird beim Drucken gewählt: noch keine Vorschau.</translation>
    </message>
    <message>
        <source>No printer is chosen.</source>
        <translation>Kein Drucker gewählt.</translation>
    </message>
    <message>
        <source>Rendering…</source>
        <translation>Wird berechnet…</translation>
    </message>
    <message>
        <source>No preview: %1</source>
        <translation>Keine Vorschau: %1</translation>
    </message>
    <message>
        <source>%1 / %2</source>
        <translation>%1 / %2</translation>
    </message>
</context>
<context>
    <name>PrintDialogWindow</name>
    <message>
        <source>Not available with %1</source>
        <extracomment>Tool tip of a greyed choice; %1 names the settings that exclude it.</extracomment>
        <translation>Nicht verfügbar mit %1</translation>
    </message>
    <message>
        <source>P&amp;rinter:</source>
        <translation>Dru&amp;cker:</translation>
    </message>
    <message>
        <source>&amp;General</source>
        <translation>&amp;Allgemein</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>&amp;Copies:</source>
        <translation>&amp;Kopien:</translation>
    </message>
    <message>
        <source>Paper &amp;size:</source>
        <translation>&amp;Papierformat:</translation>
    </message>
    <message>
        <source>&amp;Width:</source>
        <translation>&amp;Breite:</translation>
    </message>
    <message>
        <source>&amp;Height:</source>
        <translation>&amp;Höhe:</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Hochformat</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Querformat</translation>
    </message>
    <message>
        <source>Reverse portrait</source>
        <translation>Hochformat, gedreht</translation>
    </message>
    <message>
        <source>Reverse landscape</source>
        <translation>Querformat, gedreht</translation>
    </message>
    <message>
        <source>&amp;Orientation:</source>
        <translation>Aus&amp;richtung:</translation>
    </message>
    <message>
        <source>A&amp;ll</source>
        <translation>A&amp;lle</translation>
    </message>
    <message>
        <source>Pag&amp;es:</source>
        <translation>&amp;Seiten:</translation>
    </message>
    <message>
        <source>e.g. 1-3,5</source>
        <translation>z. B. 1-3,5</translation>
    </message>
    <message>
        <source>Pages:</source>
        <translation>Seiten:</translation>
    </message>
    <message>
        <source>Re&amp;verse order</source>
        <translation>&amp;Umgekehrte Reihenfolge</translation>
    </message>
    <message>
        <source>(chosen when you print)</source>
        <translation>(wird beim Drucken gewählt)</translation>
    </message>
    <message>
        <source>Document:</source>
        <translation>Dokument:</translation>
    </message>
    <message>
        <source>The print system has no printers.</source>
        <translation>Das Drucksystem hat keine Drucker.</translation>
    </message>
    <message>
        <source>There is no printer &quot;%1&quot;.</source>
        <translation>Es gibt keinen Drucker „%1“.</translation>
    </message>
    <message>
        <source>Custom size</source>
        <translation>Eigenes Format</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Druckt</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>The pages “%1” cannot be printed: %2</source>
        <translation>Die Seiten „%1“ können nicht gedruckt werden: %2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Some settings conflict with each other.</source>
        <translation>Einige Einstellungen schließen einander aus.</translation>
    </message>
    <message>
        <source>&amp;Fix</source>
        <translation>&amp;Korrigieren</translation>
    </message>
    <message>
        <source>Print &amp;Anyway</source>
        <translation>&amp;Trotzdem drucken</translation>
    </message>
    <message>
        <source>Op&amp;tions</source>
        <translation>Op&amp;tionen</translation>
    </message>
    <message>
        <source>This panel has nothing to show in this dialog.</source>
        <translation>Dieses Fenster hat in diesem Dialog nichts anzuzeigen.</translation>
    </message>
    <message>
        <source>Choose the document to print</source>
        <translation>Zu druckendes Dokument wählen</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Print “%1”</source>
        <translation>„%1“ drucken</translation>
    </message>
</context>
</TS>
