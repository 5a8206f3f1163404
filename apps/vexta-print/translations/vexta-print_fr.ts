<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>ControllerStatusView</name>
    <message>
        <source>Asking the controller for its toner and trays…</source>
        <translation>Interrogation du contrôleur sur le toner et les bacs…</translation>
    </message>
    <message>
        <source>The controller cannot be reached.</source>
        <translation>Le contrôleur est injoignable.</translation>
    </message>
    <message>
        <source>The controller did not answer.</source>
        <translation>Le contrôleur n’a pas répondu.</translation>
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
        <translation>Toner : %1</translation>
    </message>
    <message>
        <source>Trays: %1</source>
        <translation>Bacs : %1</translation>
    </message>
    <message>
        <source>The controller reports no toner or trays.</source>
        <translation>Le contrôleur ne signale ni toner ni bacs.</translation>
    </message>
</context>
<context>
    <name>PreviewPane</name>
    <message>
        <source>Previous page</source>
        <translation>Page précédente</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>Page suivante</translation>
    </message>
    <message>
        <source>The document is chosen when you print: nothing to preview yet.</source>
        <translation>Le document sera choisi à l’impression : rien à prévisualiser pour l’instant.</translation>
    </message>
    <message>
        <source>No printer is chosen.</source>
        <translation>Aucune imprimante choisie.</translation>
    </message>
    <message>
        <source>Rendering…</source>
        <translation>Rendu en cours…</translation>
    </message>
    <message>
        <source>No preview: %1</source>
        <translation>Pas d’aperçu : %1</translation>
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
        <translation>Non disponible avec %1</translation>
    </message>
    <message>
        <source>P&amp;rinter:</source>
        <translation>&amp;Imprimante&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;General</source>
        <translation>&amp;Général</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>Im&amp;primer</translation>
    </message>
    <message>
        <source>&amp;Copies:</source>
        <translation>&amp;Copies&#xa0;:</translation>
    </message>
    <message>
        <source>Paper &amp;size:</source>
        <translation>&amp;Format du papier&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;Width:</source>
        <translation>&amp;Largeur&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;Height:</source>
        <translation>&amp;Hauteur&#xa0;:</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Paysage</translation>
    </message>
    <message>
        <source>Reverse portrait</source>
        <translation>Portrait inversé</translation>
    </message>
    <message>
        <source>Reverse landscape</source>
        <translation>Paysage inversé</translation>
    </message>
    <message>
        <source>&amp;Orientation:</source>
        <translation>&amp;Orientation&#xa0;:</translation>
    </message>
    <message>
        <source>A&amp;ll</source>
        <translation>&amp;Toutes</translation>
    </message>
    <message>
        <source>Pag&amp;es:</source>
        <translation>Pag&amp;es&#xa0;:</translation>
    </message>
    <message>
        <source>e.g. 1-3,5</source>
        <translation>p. ex. 1-3,5</translation>
    </message>
    <message>
        <source>Pages:</source>
        <translation>Pages&#xa0;:</translation>
    </message>
    <message>
        <source>Re&amp;verse order</source>
        <translation>Ordre in&amp;verse</translation>
    </message>
    <message>
        <source>(chosen when you print)</source>
        <translation>(choisi lors de l&apos;impression)</translation>
    </message>
    <message>
        <source>Document:</source>
        <translation>Document&#xa0;:</translation>
    </message>
    <message>
        <source>The print system has no printers.</source>
        <translation>Le système d&apos;impression n&apos;a aucune imprimante.</translation>
    </message>
    <message>
        <source>There is no printer &quot;%1&quot;.</source>
        <translation>Il n’y a pas d’imprimante «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <source>Custom size</source>
        <translation>Format personnalisé</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Arrêtée</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Impression en cours</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Prête</translation>
    </message>
    <message>
        <source>The pages “%1” cannot be printed: %2</source>
        <translation>Les pages «&#xa0;%1&#xa0;» ne peuvent pas être imprimées&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Some settings conflict with each other.</source>
        <translation>Certains réglages sont incompatibles entre eux.</translation>
    </message>
    <message>
        <source>&amp;Fix</source>
        <translation>&amp;Corriger</translation>
    </message>
    <message>
        <source>Print &amp;Anyway</source>
        <translation>&amp;Imprimer quand même</translation>
    </message>
    <message>
        <source>Op&amp;tions</source>
        <translation>Optio&amp;ns</translation>
    </message>
    <message>
        <source>This panel has nothing to show in this dialog.</source>
        <translation>Ce panneau n&apos;a rien à afficher dans cette fenêtre.</translation>
    </message>
    <message>
        <source>Choose the document to print</source>
        <translation>Choisir le document à imprimer</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>Print “%1”</source>
        <translation>Imprimer «&#xa0;%1&#xa0;»</translation>
    </message>
</context>
</TS>
