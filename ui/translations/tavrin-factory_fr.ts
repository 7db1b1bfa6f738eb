<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>CloseGuard</name>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>&amp;Ne pas enregistrer</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>The drawing made before %1 was never saved; it can still be brought back with %2.</source>
        <translation>Le dessin fait avant %1 n&apos;a jamais été enregistré&#xa0;; il peut encore être retrouvé avec %2.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>The %1 has changes that are not saved.</source>
        <translation>Le %1 a des modifications non enregistrées.</translation>
    </message>
    <message>
        <source>The %1 have changes that are not saved.</source>
        <translation>Le %1 ont des modifications non enregistrées.</translation>
    </message>
    <message>
        <source> and the </source>
        <translation> et l&apos;</translation>
    </message>
    <message>
        <source>Save them before closing?</source>
        <translation>Les enregistrer avant de fermer&#xa0;?</translation>
    </message>
    <message>
        <source>Save keeps what the window shows now; Cancel stays, so that you can undo.</source>
        <translation>Enregistrer garde ce que la fenêtre montre maintenant&#xa0;; Annuler laisse la fenêtre ouverte, pour que vous puissiez annuler.</translation>
    </message>
    <message>
        <source>Discard it and close, or Cancel to stay?</source>
        <translation>Fermer sans l&apos;enregistrer, ou Annuler pour rester&#xa0;?</translation>
    </message>
    <message>
        <source>character map</source>
        <translation>jeu de caractères</translation>
    </message>
    <message>
        <source>ZX81 screen</source>
        <translation>écran ZX81</translation>
    </message>
</context>
<context>
    <name>ScreenPixelPen</name>
    <message>
        <source>Draw pixels</source>
        <translation>le tracé de pixels</translation>
    </message>
</context>
<context>
    <name>tavrin::EditCommands</name>
    <message>
        <source>New</source>
        <translation>NEW</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>le collage</translation>
    </message>
    <message>
        <source>The clipboard holds no character: %1.</source>
        <translation>Le presse-papiers ne contient aucun caractère&#xa0;: %1.</translation>
    </message>
    <message>
        <source>Paste text</source>
        <translation>le collage de texte</translation>
    </message>
    <message>
        <source>Revert to ZX81 character</source>
        <translation>le retour au caractère du ZX81</translation>
    </message>
    <message>
        <source>Revert to saved</source>
        <translation>le retour à la version enregistrée</translation>
    </message>
</context>
<context>
    <name>tavrin::EditorActions</name>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nouveau</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>&amp;Ouvrir…</translation>
    </message>
    <message>
        <source>&amp;Save…</source>
        <translation>&amp;Enregistrer…</translation>
    </message>
    <message>
        <source>Save as Zx&amp;Basic listing…</source>
        <translation>Enregistrer en listing Zx&amp;Basic…</translation>
    </message>
    <message>
        <source>Save as P file lo&amp;ader…</source>
        <translation>Enregistrer en char&amp;geur fichier P…</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copier</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>Co&amp;ller</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>E&amp;ffacer</translation>
    </message>
    <message>
        <source>&amp;Invert</source>
        <translation>&amp;Inverser</translation>
    </message>
    <message>
        <source>&amp;Mirror (left to right)</source>
        <translation>Symétrie &amp;horizontale (gauche-droite)</translation>
    </message>
    <message>
        <source>Roll &amp;up</source>
        <translation>Décaler vers le hau&amp;t</translation>
    </message>
    <message>
        <source>Roll do&amp;wn</source>
        <translation>Décaler vers le &amp;bas</translation>
    </message>
    <message>
        <source>Roll &amp;left</source>
        <translation>Décaler vers la &amp;gauche</translation>
    </message>
    <message>
        <source>Roll &amp;right</source>
        <translation>Décaler vers la &amp;droite</translation>
    </message>
    <message>
        <source>Rotate &amp;clockwise</source>
        <translation>Rotation &amp;horaire</translation>
    </message>
    <message>
        <source>Rotate &amp;anticlockwise</source>
        <translation>Rotation &amp;antihoraire</translation>
    </message>
    <message>
        <source>Copy as &amp;text</source>
        <translation>Copier en &amp;texte</translation>
    </message>
    <message>
        <source>Paste te&amp;xt</source>
        <translation>Coller du te&amp;xte</translation>
    </message>
    <message>
        <source>Revert to ZX81 character</source>
        <translation>Revenir au caractère du ZX81</translation>
    </message>
    <message>
        <source>Revert to saved</source>
        <translation>Revenir à la version enregistrée</translation>
    </message>
    <message>
        <source>Export as…</source>
        <translation>Exporter sous…</translation>
    </message>
    <message>
        <source>Import picture…</source>
        <translation>Importer une image…</translation>
    </message>
    <message>
        <source>&amp;Previous character</source>
        <translation>Caractère &amp;précédent</translation>
    </message>
    <message>
        <source>&amp;Next character</source>
        <translation>Caractère &amp;suivant</translation>
    </message>
    <message>
        <source>&amp;First character</source>
        <translation>P&amp;remier caractère</translation>
    </message>
    <message>
        <source>&amp;Last character</source>
        <translation>&amp;Dernier caractère</translation>
    </message>
    <message>
        <source>Cursor &amp;left</source>
        <translation>Curseur à &amp;gauche</translation>
    </message>
    <message>
        <source>Cursor &amp;right</source>
        <translation>Curseur à &amp;droite</translation>
    </message>
    <message>
        <source>Cursor &amp;up</source>
        <translation>Curseur en &amp;haut</translation>
    </message>
    <message>
        <source>Cursor &amp;down</source>
        <translation>Curseur en &amp;bas</translation>
    </message>
    <message>
        <source>&amp;Toggle the cell</source>
        <translation>&amp;Inverser la case</translation>
    </message>
    <message>
        <source>The character as in the ZX81&apos;s own set</source>
        <translation>Le caractère tel qu&apos;il est dans le jeu du ZX81</translation>
    </message>
    <message>
        <source>The character as when the map was last opened or saved</source>
        <translation>Le caractère tel qu&apos;il était à la dernière ouverture ou au dernier enregistrement du jeu</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Rétablir</translation>
    </message>
    <message>
        <source>Ro&amp;ll and rotate</source>
        <translation>&amp;Décaler et tourner</translation>
    </message>
    <message>
        <source>&amp;Go to</source>
        <translation>Aller a&amp;u caractère</translation>
    </message>
    <message>
        <source>C&amp;ell cursor</source>
        <translation>Cur&amp;seur de la grille</translation>
    </message>
    <message>
        <source>Flip &amp;vertically (top to bottom)</source>
        <translation>Symétrie &amp;verticale (haut-bas)</translation>
    </message>
</context>
<context>
    <name>tavrin::ExportCommands</name>
    <message>
        <source>Export UDG character map as...</source>
        <translation>Exporter le jeu de caractères UDG sous...</translation>
    </message>
    <message>
        <source>The character map was not exported.</source>
        <translation>Le jeu de caractères n&apos;a pas été exporté.</translation>
    </message>
    <message>
        <source>Import UDG character map picture...</source>
        <translation>Importer l&apos;image d&apos;un jeu de caractères UDG...</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>Images PNG (*.png)</translation>
    </message>
    <message>
        <source>The picture was not imported.</source>
        <translation>L&apos;image n&apos;a pas été importée.</translation>
    </message>
    <message>
        <source>Import picture</source>
        <translation>l&apos;import d&apos;image</translation>
    </message>
</context>
<context>
    <name>tavrin::FileCommands</name>
    <message>
        <source>The character map was not loaded.</source>
        <translation>Le jeu de caractères n&apos;a pas été chargé.</translation>
    </message>
    <message>
        <source>The character map was not saved.</source>
        <translation>Le jeu de caractères n&apos;a pas été enregistré.</translation>
    </message>
    <message>
        <source>The ZxBasic listing was not written.</source>
        <translation>Le listing ZxBasic n&apos;a pas été écrit.</translation>
    </message>
    <message>
        <source>The P file loader was not written.</source>
        <translation>Le chargeur (fichier P) n&apos;a pas été écrit.</translation>
    </message>
    <message>
        <source>This looks like a text file, not a character map. Open it as raw bytes anyway?</source>
        <translation>Ce fichier semble être du texte, pas un jeu de caractères. L&apos;ouvrir quand même comme octets bruts&#xa0;?</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>OPEN</translation>
    </message>
    <message>
        <source>The line number &quot;%1&quot; is out of range (-32768 to 32767): nothing was written to &quot;%2&quot;.</source>
        <translation>Le numéro de ligne «&#xa0;%1&#xa0;» est hors limites (-32768 à 32767)&#xa0;: rien n&apos;a été écrit dans «&#xa0;%2&#xa0;».</translation>
    </message>
</context>
<context>
    <name>tavrin::FontImportCommand</name>
    <message>
        <source>Spectrum fonts</source>
        <translation>Polices Spectrum</translation>
    </message>
    <message>
        <source>PC fonts</source>
        <translation>Polices PC</translation>
    </message>
    <message>
        <source>C64 character sets</source>
        <translation>Jeux de caractères C64</translation>
    </message>
    <message>
        <source>Atari fonts</source>
        <translation>Polices Atari</translation>
    </message>
    <message>
        <source>Linux console fonts</source>
        <translation>Polices de console Linux</translation>
    </message>
    <message>
        <source>X11 bitmap fonts</source>
        <translation>Polices bitmap X11</translation>
    </message>
    <message>
        <source>TrueType and OpenType fonts</source>
        <translation>Polices TrueType et OpenType</translation>
    </message>
    <message>
        <source>ZX81 character sets and ROM images</source>
        <translation>Jeux de caractères et images de ROM ZX81</translation>
    </message>
    <message>
        <source>Fonts in assembler or C source</source>
        <translation>Polices en source assembleur ou C</translation>
    </message>
    <message>
        <source>Fonts</source>
        <translation>Polices</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Tous les fichiers</translation>
    </message>
    <message>
        <source>Import &amp;font…</source>
        <translation>Importer une &amp;police…</translation>
    </message>
    <message>
        <source>Characters of a Spectrum, PC, C64 or Atari font, a Linux console, X11 or TrueType font, or a ZX81 ROM</source>
        <translation>Les caractères d&apos;une police Spectrum, PC, C64 ou Atari, d&apos;une police de console Linux, X11 ou TrueType, ou d&apos;une ROM de ZX81</translation>
    </message>
    <message>
        <source>Import font...</source>
        <translation>Importer une police...</translation>
    </message>
    <message>
        <source>The font was not imported.</source>
        <translation>La police n&apos;a pas été importée.</translation>
    </message>
    <message>
        <source>Import font</source>
        <translation>l&apos;import de police</translation>
    </message>
</context>
<context>
    <name>tavrin::FontImportDialog</name>
    <message>
        <source>Import font</source>
        <translation>Importer une police</translation>
    </message>
    <message numerus="yes">
        <source>%1 (%n bytes)</source>
        <translation>
            <numerusform>%1 (%n octet)</numerusform>
            <numerusform>%1 (%n octets)</numerusform>
        </translation>
    </message>
    <message>
        <source>File:</source>
        <translation>Fichier&#xa0;:</translation>
    </message>
    <message>
        <source>Its size fits more than one layout: choose which.</source>
        <translation>Sa taille convient à plusieurs dispositions&#xa0;: choisissez laquelle.</translation>
    </message>
    <message>
        <source>&amp;Read as:</source>
        <translation>&amp;Lire comme&#xa0;:</translation>
    </message>
    <message>
        <source>Where a raw font starts in the file, in bytes: 7680, 0x1E00, $1E00 or 1E00h</source>
        <translation>Où commence une police brute dans le fichier, en octets&#xa0;: 7680, 0x1E00, $1E00 ou 1E00h</translation>
    </message>
    <message>
        <source>O&amp;ffset:</source>
        <translation>&amp;Décalage&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;Signs, digits and letters (11-63)</source>
        <translation>&amp;Signes, chiffres et lettres (11-63)</translation>
    </message>
    <message>
        <source>&amp;All 64 (0-63)</source>
        <translation>&amp;Tous les 64 (0-63)</translation>
    </message>
    <message>
        <source>From &amp;code</source>
        <translation>Du &amp;code</translation>
    </message>
    <message>
        <source>to</source>
        <translation>au</translation>
    </message>
    <message>
        <source>Codes:</source>
        <translation>Codes&#xa0;:</translation>
    </message>
    <message>
        <source>The set before the import</source>
        <translation>Le jeu avant l&apos;import</translation>
    </message>
    <message>
        <source>The set after the import</source>
        <translation>Le jeu après l&apos;import</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Avant</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Après</translation>
    </message>
    <message>
        <source>The offset &quot;%1&quot; is no number of bytes: write it as 7680, 0x1E00, $1E00 or 1E00h.</source>
        <translation>Le décalage «&#xa0;%1&#xa0;» n&apos;est pas un nombre d&apos;octets&#xa0;: écrivez-le 7680, 0x1E00, $1E00 ou 1E00h.</translation>
    </message>
    <message>
        <source>If a font lies inside it, give the offset where it starts.</source>
        <translation>Si une police s&apos;y trouve, donnez le décalage où elle commence.</translation>
    </message>
    <message>
        <source>No code is chosen: the range starts at %1, after its end, %2.</source>
        <translation>Aucun code n&apos;est choisi&#xa0;: la plage commence à %1, après sa fin, %2.</translation>
    </message>
    <message>
        <source>Read as: %1. Characters that take its glyphs: %2.</source>
        <translation>Lue comme&#xa0;: %1. Caractères qui prennent ses glyphes&#xa0;: %2.</translation>
    </message>
    <message>
        <source>Every chosen character was found.</source>
        <translation>Tous les caractères choisis ont été trouvés.</translation>
    </message>
    <message>
        <source>Not found, left as they were (framed in red): %1.</source>
        <translation>Introuvables, laissés tels quels (encadrés en rouge)&#xa0;: %1.</translation>
    </message>
</context>
<context>
    <name>tavrin::FontKinds</name>
    <message>
        <source>Spectrum font (.ch8): characters 32-127 in ASCII order, 768 bytes</source>
        <translation>Police Spectrum (.ch8)&#xa0;: caractères 32-127 dans l&apos;ordre ASCII, 768 octets</translation>
    </message>
    <message>
        <source>PC font: ASCII 0-127 (1024 bytes) or code page 437 0-255 (2048 bytes)</source>
        <translation>Police PC&#xa0;: ASCII 0-127 (1024 octets) ou page de code 437 0-255 (2048 octets)</translation>
    </message>
    <message>
        <source>C64 character set in screen-code order, upper case and graphics (2048 bytes, or the 4096-byte character ROM; with or without the load address)</source>
        <translation>Jeu de caractères C64 dans l&apos;ordre des codes d&apos;écran, majuscules et graphismes (2048 octets, ou la ROM de caractères de 4096 octets&#xa0;; avec ou sans l&apos;adresse de chargement)</translation>
    </message>
    <message>
        <source>C64 character set in screen-code order, lower and upper case (2048 bytes, or the second half of the character ROM)</source>
        <translation>Jeu de caractères C64 dans l&apos;ordre des codes d&apos;écran, minuscules et majuscules (2048 octets, ou la seconde moitié de la ROM de caractères)</translation>
    </message>
    <message>
        <source>Atari 8-bit font (.fnt) in internal order, 1024 bytes</source>
        <translation>Police Atari 8 bits (.fnt) dans l&apos;ordre interne, 1024 octets</translation>
    </message>
    <message>
        <source>ZX81 character set: codes 0-63, 512 bytes</source>
        <translation>Jeu de caractères ZX81&#xa0;: codes 0-63, 512 octets</translation>
    </message>
    <message>
        <source>ZX81 ROM image: its font at 1E00h, 8 KiB</source>
        <translation>Image de ROM ZX81&#xa0;: sa police à 1E00h, 8&#xa0;Kio</translation>
    </message>
    <message>
        <source>Linux console font: PSF1 or PSF2, 8 pixels high</source>
        <translation>Police de console Linux&#xa0;: PSF1 ou PSF2, 8 pixels de haut</translation>
    </message>
    <message>
        <source>X11 bitmap font (BDF)</source>
        <translation>Police bitmap X11 (BDF)</translation>
    </message>
    <message>
        <source>X11 bitmap font (PCF)</source>
        <translation>Police bitmap X11 (PCF)</translation>
    </message>
    <message>
        <source>TrueType or OpenType font</source>
        <translation>Police TrueType ou OpenType</translation>
    </message>
</context>
<context>
    <name>tavrin::FormatNames</name>
    <message>
        <source>Assembler source (*.asm)</source>
        <translation>Source assembleur (*.asm)</translation>
    </message>
    <message>
        <source>C source (*.c)</source>
        <translation>Source C (*.c)</translation>
    </message>
    <message>
        <source>PNG picture (*.png)</source>
        <translation>Image PNG (*.png)</translation>
    </message>
    <message>
        <source>Raw character map (*.bin)</source>
        <translation>Jeu de caractères brut (*.bin)</translation>
    </message>
    <message>
        <source>ZX81 tape sound (*.wav)</source>
        <translation>Son de cassette ZX81 (*.wav)</translation>
    </message>
    <message>
        <source>ZX81 display file (*.d81)</source>
        <translation>Fichier d&apos;écran ZX81 (*.d81)</translation>
    </message>
    <message>
        <source>ZX81 program file (*.p)</source>
        <translation>Programme ZX81 (*.p)</translation>
    </message>
</context>
<context>
    <name>tavrin::GridPen</name>
    <message>
        <source>Draw</source>
        <translation>le tracé</translation>
    </message>
</context>
<context>
    <name>tavrin::Recovery</name>
    <message>
        <source>A drawing from a run that did not end cleanly was recovered: open it?</source>
        <translation>Un dessin d&apos;une session qui ne s&apos;est pas terminée proprement a été récupéré&#xa0;: l&apos;ouvrir&#xa0;?</translation>
    </message>
    <message>
        <source>It was kept at %1. Later keeps it for the next start.</source>
        <translation>Il a été conservé dans %1. Plus tard le garde pour le prochain démarrage.</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Ouvrir</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>&amp;Supprimer</translation>
    </message>
    <message>
        <source>&amp;Later</source>
        <translation>&amp;Plus tard</translation>
    </message>
    <message>
        <source>Unsaved work cannot be kept for recovery after a crash.</source>
        <translation>Le travail non enregistré ne peut pas être conservé pour une récupération après un plantage.</translation>
    </message>
    <message>
        <source>The recovered drawing was not opened.</source>
        <translation>Le dessin récupéré n&apos;a pas été ouvert.</translation>
    </message>
    <message>
        <source>Open recovered drawing</source>
        <translation>l&apos;ouverture du dessin récupéré</translation>
    </message>
    <message>
        <source>the recovered drawing was opened</source>
        <translation>l&apos;ouverture du dessin récupéré</translation>
    </message>
    <message>
        <source>Open recovered screen</source>
        <translation>l&apos;ouverture de l&apos;écran récupéré</translation>
    </message>
</context>
<context>
    <name>tavrin::ScreenDocument</name>
    <message>
        <source>Typing</source>
        <translation>la saisie</translation>
    </message>
</context>
<context>
    <name>tavrin::ScreenFiles</name>
    <message>
        <source>screen</source>
        <translation>écran</translation>
    </message>
    <message>
        <source>ZX81 screens (*.d81 *.p *.scr)|*.d81;*.p;*.P;*.scr|All files (*.*)|*.*</source>
        <translation>Écrans ZX81 (*.d81 *.p *.scr)|*.d81;*.p;*.P;*.scr|Tous les fichiers (*.*)|*.*</translation>
    </message>
    <message>
        <source>The screen was not opened.</source>
        <translation>L&apos;écran n&apos;a pas été ouvert.</translation>
    </message>
    <message>
        <source>Open screen</source>
        <translation>l&apos;ouverture d&apos;écran</translation>
    </message>
    <message>
        <source>The screen was not saved.</source>
        <translation>L&apos;écran n&apos;a pas été enregistré.</translation>
    </message>
    <message>
        <source>The screen was not exported.</source>
        <translation>L&apos;écran n&apos;a pas été exporté.</translation>
    </message>
    <message>
        <source>Open screen…</source>
        <translation>Ouvrir un écran…</translation>
    </message>
    <message>
        <source>Save screen as…</source>
        <translation>Enregistrer l&apos;écran sous…</translation>
    </message>
    <message>
        <source>Export screen as…</source>
        <translation>Exporter l&apos;écran sous…</translation>
    </message>
</context>
<context>
    <name>tavrin::ScreenLink</name>
    <message>
        <source>ZX81 screen</source>
        <translation>Écran ZX81</translation>
    </message>
    <message>
        <source>See and type text in the set, as the ZX81 shows it</source>
        <translation>Voir le jeu tel que l&apos;affiche le ZX81, et y taper du texte</translation>
    </message>
</context>
<context>
    <name>tavrin::ScreenSelection</name>
    <message>
        <source>Cu&amp;t selection</source>
        <translation>Co&amp;uper la sélection</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>Co&amp;ller</translation>
    </message>
    <message>
        <source>&amp;Delete selection</source>
        <translation>E&amp;ffacer la sélection</translation>
    </message>
    <message>
        <source>selection: %1×%2</source>
        <translation>sélection&#xa0;: %1×%2</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>la coupe</translation>
    </message>
    <message>
        <source>Nothing pasted: the clipboard holds no text of screen codes</source>
        <translation>Rien n&apos;a été collé&#xa0;: le presse-papiers ne contient pas de texte de codes d&apos;écran</translation>
    </message>
    <message>
        <source>Nothing pasted: %1</source>
        <translation>Rien n&apos;a été collé&#xa0;: %1</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>le collage</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>l&apos;effacement</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>le remplissage</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>l&apos;inversion</translation>
    </message>
    <message>
        <source>&amp;Fill selection with the current character</source>
        <translation>Remplir la sélectio&amp;n avec le caractère courant</translation>
    </message>
    <message>
        <source>In&amp;vert selection</source>
        <translation>In&amp;verser la sélection</translation>
    </message>
</context>
<context>
    <name>tavrin::ScreenStatus</name>
    <message>
        <source>inverse %1</source>
        <translation>%1 inversé</translation>
    </message>
    <message>
        <source>Screen not saved</source>
        <translation>Écran non enregistré</translation>
    </message>
    <message>
        <source>Screen saved</source>
        <translation>Écran enregistré</translation>
    </message>
    <message>
        <source>Typing inverse (Tab: plain)</source>
        <translation>Saisie en inverse (Tab&#xa0;: normale)</translation>
    </message>
    <message>
        <source>Typing plain (Tab: inverse)</source>
        <translation>Saisie normale (Tab&#xa0;: inverse)</translation>
    </message>
    <message>
        <source>the ZX81&apos;s own set could not be read</source>
        <translation>le jeu d&apos;origine du ZX81 n&apos;a pas pu être lu</translation>
    </message>
    <message>
        <source>%1 of 64 characters differs from the ZX81&apos;s set</source>
        <translation>%1 des 64 caractères diffère du jeu du ZX81</translation>
    </message>
    <message>
        <source>%1 of 64 characters differ from the ZX81&apos;s set</source>
        <translation>%1 des 64 caractères diffèrent du jeu du ZX81</translation>
    </message>
    <message>
        <source>AT %1,%2   code %3: %4</source>
        <translation>AT %1,%2   code %3&#xa0;: %4</translation>
    </message>
    <message>
        <source>%1   click: a pixel of the character shown; drag: paint</source>
        <translation>%1   clic&#xa0;: un pixel du caractère affiché&#xa0;; glisser&#xa0;: peindre</translation>
    </message>
    <message>
        <source>%1   click: %2 (%3); Shift: %4 (%5)</source>
        <translation>%1   clic&#xa0;: %2 (%3)&#xa0;; Maj&#xa0;: %4 (%5)</translation>
    </message>
</context>
<context>
    <name>tavrin::ScreenView</name>
    <message>
        <source>ZX81 screen picture</source>
        <translation>Image de l&apos;écran ZX81</translation>
    </message>
    <message>
        <source>Place</source>
        <translation>le placement</translation>
    </message>
    <message>
        <source>Backspace</source>
        <translation>l&apos;effacement arrière</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>l&apos;effacement</translation>
    </message>
</context>
<context>
    <name>tavrin::ScreenWindow</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Rétablir</translation>
    </message>
    <message>
        <source>&amp;Copy picture</source>
        <translation>&amp;Copier l&apos;image</translation>
    </message>
    <message>
        <source>&amp;Inverse typing</source>
        <translation>Saisie &amp;inversée</translation>
    </message>
    <message>
        <source>C&amp;lear screen</source>
        <translation>Effacer &amp;tout l&apos;écran</translation>
    </message>
    <message>
        <source>Clear screen</source>
        <translation>l&apos;effacement de l&apos;écran</translation>
    </message>
    <message>
        <source>&amp;Copy selection</source>
        <translation>&amp;Copier la sélection</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)|*.png</source>
        <translation>Images PNG (*.png)|*.png</translation>
    </message>
    <message>
        <source>The picture was not saved.</source>
        <translation>L&apos;image n&apos;a pas été enregistrée.</translation>
    </message>
    <message>
        <source>Zoom %1×: %2× would not fit on the screen</source>
        <translation>Zoom %1×&#xa0;: %2× ne tiendrait pas sur l&apos;écran</translation>
    </message>
    <message>
        <source>Drawing pixels (F3: placing characters)</source>
        <translation>Tracé de pixels (F3&#xa0;: placer des caractères)</translation>
    </message>
    <message>
        <source>ZX81 screen</source>
        <translation>Écran ZX81</translation>
    </message>
    <message>
        <source>&amp;Open screen…</source>
        <translation>&amp;Ouvrir un écran…</translation>
    </message>
    <message>
        <source>Save scree&amp;n</source>
        <translation>&amp;Enregistrer l&apos;écran</translation>
    </message>
    <message>
        <source>Save screen &amp;as…</source>
        <translation>Enregistrer l&apos;écran &amp;sous…</translation>
    </message>
    <message>
        <source>&amp;Export screen as…</source>
        <translation>E&amp;xporter l&apos;écran sous…</translation>
    </message>
    <message>
        <source>&amp;Save picture…</source>
        <translation>Enre&amp;gistrer l&apos;image…</translation>
    </message>
    <message>
        <source>Save picture…</source>
        <translation>Enregistrer l&apos;image…</translation>
    </message>
    <message>
        <source>&amp;Zoom in</source>
        <translation>&amp;Zoom avant</translation>
    </message>
    <message>
        <source>Zoo&amp;m out</source>
        <translation>Zoo&amp;m arrière</translation>
    </message>
    <message>
        <source>Pi&amp;xel mode</source>
        <translation>Mode &amp;pixel</translation>
    </message>
</context>
<context>
    <name>tavrin::UDG</name>
    <message>
        <source>Delete</source>
        <translation>l&apos;effacement</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>l&apos;inversion</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>la symétrie horizontale</translation>
    </message>
    <message>
        <source>Flip</source>
        <translation>la symétrie verticale</translation>
    </message>
    <message>
        <source>Roll up</source>
        <translation>le décalage vers le haut</translation>
    </message>
    <message>
        <source>Roll down</source>
        <translation>le décalage vers le bas</translation>
    </message>
    <message>
        <source>Roll left</source>
        <translation>le décalage vers la gauche</translation>
    </message>
    <message>
        <source>Roll right</source>
        <translation>le décalage vers la droite</translation>
    </message>
    <message>
        <source>Rotate clockwise</source>
        <translation>la rotation horaire</translation>
    </message>
    <message>
        <source>Rotate anticlockwise</source>
        <translation>la rotation antihoraire</translation>
    </message>
    <message>
        <source>The character map was not loaded.</source>
        <translation>Le jeu de caractères n&apos;a pas été chargé.</translation>
    </message>
</context>
</TS>
