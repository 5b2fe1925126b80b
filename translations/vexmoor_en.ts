<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Vexmoor</name>
    <message>
        <location filename="../ui/main_window.cpp" line="19"/>
        <source>[ CRYPTO CORE: ONLINE ]   [ OPENSSL: LINKED ]   [ VAULT: STANDBY ]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/main_window.cpp" line="44"/>
        <source> // SECURED CUSTOM ARCHIVE CREATOR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/main_window.cpp" line="76"/>
        <source>VK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/main_window.cpp" line="87"/>
        <source>VEXMOOR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/main_window.cpp" line="89"/>
        <source>SECURED CUSTOM ARCHIVE CREATOR  //  BLACK-SITE PAYLOAD CONTAINMENT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/main_window.cpp" line="92"/>
        <source>ACQUIRE TARGETS  &gt;  BUILD AES-256 PAYLOAD  &gt;  SCRAMBLE CONTAINER  &gt;  SEAL .K2L</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/main_window.cpp" line="103"/>
        <source>AES
256</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/main_window.cpp" line="111"/>
        <source>SEAL DROSK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/main_window.cpp" line="112"/>
        <source>RECOVER DROSK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/main_window.cpp" line="113"/>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="50"/>
        <source>INTEL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/main_window.cpp" line="117"/>
        <source>● SYSTEM ARMED  //  AWAITING TARGET ACQUISITION</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/main_window.cpp" line="138"/>
        <source>[ CRYPTO CORE: ONLINE ]   [ OPENSSL: LINKED ]   [ SIGNAL: %1 ]   [ VAULT: STANDBY ]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="67"/>
        <source>01 // TARGET ACQUISITION</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="70"/>
        <source>[+] ACQUIRE FILES</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="71"/>
        <source>[+] ACQUIRE DIRECTORIES</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="72"/>
        <source>[-] PURGE SELECTED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="73"/>
        <source>[X] PURGE ALL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="88"/>
        <source>02 // CIPHER CREDENTIAL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="90"/>
        <source>ENTER ENCRYPTION KEY...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="93"/>
        <source>VERIFY ENCRYPTION KEY...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="95"/>
        <location filename="../ui/recover_panel.cpp" line="42"/>
        <source>REVEAL KEY MATERIAL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="108"/>
        <source>FINAL VEXMOOR OUTPUT // encrypted carrier.png</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="110"/>
        <source>SET OUTPUT FILE...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="123"/>
        <source>⚡ EXECUTE // SEAL THE DROSK ⚡</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="127"/>
        <source>▣ OPEN OUTPUT DIRECTORY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="136"/>
        <source>Select files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="141"/>
        <source>Select directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="156"/>
        <source>Unable to add %1:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="187"/>
        <source>Unable to create Output directory:
%1

%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="220"/>
        <source>The shell could not open the directory.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="222"/>
        <source>No supported file manager launcher was found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="225"/>
        <source>Unable to open Output directory:
%1

%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="233"/>
        <source>Save Vexmoor carrier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="233"/>
        <source>Vexmoor PNG Carrier (*.png)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="245"/>
        <source>A seal job is already running.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="249"/>
        <source>Password required.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="251"/>
        <source>Password verification does not match.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="255"/>
        <source>Weak password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="255"/>
        <source>This password is shorter than 8 characters. Continue anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="264"/>
        <source>Select at least one source and a final Vexmoor output file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="268"/>
        <source>Overwrite Vexmoor carrier?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="269"/>
        <source>%1 already exists. Replace it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/seal_panel.cpp" line="273"/>
        <source>Unable to check the output file:
%1

%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/recover_panel.cpp" line="27"/>
        <source>01 // RECOVERY VECTOR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/recover_panel.cpp" line="31"/>
        <source>LOAD VEXMOOR PNG CARRIER...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/recover_panel.cpp" line="33"/>
        <source>ACQUIRE...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/recover_panel.cpp" line="39"/>
        <source>ENTER DECRYPTION KEY...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/recover_panel.cpp" line="49"/>
        <source>RECOVERY DROP ZONE...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/recover_panel.cpp" line="51"/>
        <source>SET DROP ZONE...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/recover_panel.cpp" line="64"/>
        <source>⚡ EXECUTE // RECOVER THE DROSK ⚡</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/recover_panel.cpp" line="75"/>
        <source>Open Vexmoor carrier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/recover_panel.cpp" line="76"/>
        <source>Vexmoor PNG Carrier (*.png);;Legacy Vexmoor Archive (*.k2l);;All Files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/recover_panel.cpp" line="89"/>
        <source>Select extraction directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/recover_panel.cpp" line="97"/>
        <source>A recover job is already running.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/recover_panel.cpp" line="102"/>
        <source>Select a Vexmoor PNG carrier, enter the password, and choose an extraction directory.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/intel_panel.cpp" line="12"/>
        <source>&lt;h2&gt;Vexmoor Security Pipeline&lt;/h2&gt;&lt;p&gt;&lt;b&gt;Layer 1:&lt;/b&gt; selected files/directories are packed into an AES-256 encrypted ZIP using WinZip AES.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Layer 2:&lt;/b&gt; the complete ZIP byte stream is encrypted again with OpenSSL AES-256-CBC using PBKDF2, salt, and 20,000 iterations, then Base64-armored into a &lt;code&gt;.k2l&lt;/code&gt; file.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Carrier stage:&lt;/b&gt; a temporary &lt;code&gt;.k2l&lt;/code&gt; payload is appended to &lt;code&gt;assets/images/icon.png&lt;/code&gt; using the system &lt;code&gt;cat&lt;/code&gt; process. The temporary &lt;code&gt;.k2l&lt;/code&gt; is then removed.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Final output:&lt;/b&gt; Vexmoor produces one persistent artifact: a viewable PNG carrier containing the encrypted payload. By default it is written to &lt;code&gt;Vexmoor/Output/&lt;/code&gt;, unless the user chooses another destination.&lt;/p&gt;&lt;p&gt;The encrypted payload itself remains opaque. Filenames, directory structure, ZIP metadata, and file contents remain hidden by the outer encryption layer.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Important:&lt;/b&gt; losing the password means losing access to the data. Vexmoor does not store recovery keys.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Temporary cleanup:&lt;/b&gt; Vexmoor performs best-effort wiping of temporary payload files, but flash storage, journaling filesystems, snapshots, and SSD wear-leveling can make guaranteed physical erasure impossible.&lt;/p&gt;&lt;p&gt;&lt;b&gt;Dependencies:&lt;/b&gt; the Qt 6 widget toolkit, Vexmoor&apos;s own ZIP layer with WinZip AES-256 encryption (built on ISA-L and OpenSSL&apos;s libcrypto), and the system OpenSSL command.&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/job_dispatch.cpp" line="56"/>
        <source>WORKING  //  KEEP HANDS INSIDE THE VAULT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/job_dispatch.cpp" line="88"/>
        <source>COMPLETE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/job_dispatch.cpp" line="90"/>
        <source>
VEXMOOR OUTPUT: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/job_dispatch.cpp" line="91"/>
        <source>Vexmoor carrier sealed successfully:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/job_dispatch.cpp" line="93"/>
        <source>
RECOVERED TO: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/job_dispatch.cpp" line="94"/>
        <source>Archive recovered successfully:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/job_dispatch.cpp" line="100"/>
        <source>FAILED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/job_dispatch.cpp" line="101"/>
        <source>
ERROR: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/job_dispatch.cpp" line="102"/>
        <source>Vexmoor Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="39"/>
        <source>TARGET ACQUISITION</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="39"/>
        <source>Files and directories to seal. Delete removes the selected rows.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="40"/>
        <source>ENTER ENCRYPTION KEY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="40"/>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="41"/>
        <source>CIPHER CREDENTIAL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="41"/>
        <source>VERIFY ENCRYPTION KEY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="42"/>
        <source>FINAL VEXMOOR OUTPUT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="42"/>
        <source>The carrier image to write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="43"/>
        <source>SEAL PROGRESS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="43"/>
        <source>Progress of the seal job</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="44"/>
        <source>SEAL LOG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="44"/>
        <source>Messages of the seal job</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="45"/>
        <source>LOAD VEXMOOR PNG CARRIER</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="45"/>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="46"/>
        <source>RECOVERY VECTOR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="46"/>
        <source>ENTER DECRYPTION KEY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="47"/>
        <source>RECOVERY DROP ZONE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="47"/>
        <source>The directory the files are recovered into</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="48"/>
        <source>RECOVER PROGRESS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="48"/>
        <source>Progress of the recover job</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="49"/>
        <source>RECOVER LOG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="49"/>
        <source>Messages of the recover job</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="50"/>
        <source>How Vexmoor protects the data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="51"/>
        <source>Vexmoor pages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ui/keyboard_and_accessibility.cpp" line="51"/>
        <source>Seal, recover and intel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
