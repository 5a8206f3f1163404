<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>PrinterStatusView</name>
    <message>
        <source>Server name</source>
        <translation>Nom du serveur</translation>
    </message>
    <message>
        <source>Server version</source>
        <translation>Version du serveur</translation>
    </message>
    <message>
        <source>Disk available</source>
        <translation>Disque disponible</translation>
    </message>
    <message>
        <source>Disk total</source>
        <translation>Disque total</translation>
    </message>
    <message>
        <source>Memory available</source>
        <translation>Mémoire disponible</translation>
    </message>
    <message>
        <source>Product family</source>
        <translation>Famille de produits</translation>
    </message>
    <message>
        <source>Operating system</source>
        <translation>Système d&apos;exploitation</translation>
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
        <translation>Mémoire</translation>
    </message>
    <message>
        <source>Item %1</source>
        <translation>Élément %1</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Serveur</translation>
    </message>
    <message>
        <source>No server information</source>
        <translation>Aucune information sur le serveur</translation>
    </message>
    <message>
        <source>Toner</source>
        <translation>Toner</translation>
    </message>
    <message>
        <source>Trays</source>
        <translation>Bacs</translation>
    </message>
    <message>
        <source>Tray</source>
        <translation>Bac</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Niveau</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Ask the printer for its toner levels and trays again</source>
        <translation>Redemander à l’imprimante ses niveaux de toner et ses bacs</translation>
    </message>
    <message>
        <source>No toner information</source>
        <translation>Aucune information sur le toner</translation>
    </message>
</context>
<context>
    <name>PrintingPreferencesDialog</name>
    <message>
        <source>Printing Preferences</source>
        <translation>Préférences d&apos;impression</translation>
    </message>
    <message>
        <source>Not available with %1</source>
        <extracomment>Tool tip of a greyed choice; %1 names the settings that exclude it.</extracomment>
        <translation>Non disponible avec %1</translation>
    </message>
    <message>
        <source>Choose a server preset...</source>
        <translation>Choisir un préréglage du serveur…</translation>
    </message>
    <message>
        <source>&amp;Preset:</source>
        <translation>&amp;Préréglage&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>The printer&apos;s options could not be read.</source>
        <translation>Les options de l&apos;imprimante n&apos;ont pas pu être lues.</translation>
    </message>
    <message>
        <source>&amp;Watermarks</source>
        <translation>&amp;Filigranes</translation>
    </message>
    <message>
        <source>P&amp;rinter</source>
        <translation>Imp&amp;rimante</translation>
    </message>
</context>
<context>
    <name>WatermarksView</name>
    <message>
        <source>New Watermark</source>
        <translation>Nouveau filigrane</translation>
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
        <translation>Première page seulement</translation>
    </message>
    <message>
        <source>Print this watermark on the job</source>
        <translation>Imprimer ce filigrane sur le travail</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Texte&#xa0;:</translation>
    </message>
    <message>
        <source>Font:</source>
        <translation>Police&#xa0;:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Taille&#xa0;:</translation>
    </message>
    <message>
        <source>Angle:</source>
        <translation>Angle&#xa0;:</translation>
    </message>
    <message>
        <source>Colour (R, G, B):</source>
        <translation>Couleur (R, V, B)&#xa0;:</translation>
    </message>
    <message>
        <source>Horizontal offset:</source>
        <translation>Décalage horizontal&#xa0;:</translation>
    </message>
    <message>
        <source>Vertical offset:</source>
        <translation>Décalage vertical&#xa0;:</translation>
    </message>
</context>
</TS>
