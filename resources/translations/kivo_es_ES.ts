<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>AboutKivoDialog</name>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>About Kivo</source>
        <translation>Acerca de Kivo</translation>
    </message>
    <message>
        <source>Kivo</source>
        <translation>Kivo</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Copyright © KIVO. All rights reserved.
Kivo is a trademark of KIVO.</source>
        <translation>Copyright © KIVO. Todos los derechos reservados.
Kivo es una marca de KIVO.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>AboutUsUI</name>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
</context>
<context>
    <name>ButtonUI</name>
    <message>
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
</context>
<context>
    <name>CommitDialog</name>
    <message>
        <source>Leave a Reply</source>
        <translation>Deja una respuesta</translation>
    </message>
    <message>
        <source>Click to rate:</source>
        <translation>Haz clic para valorar:</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Comentario</translation>
    </message>
    <message>
        <source>Enter your comment here...</source>
        <translation>Escribe tu comentario aquí...</translation>
    </message>
    <message>
        <source>Post Comment</source>
        <translation>Publicar comentario</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>CommitWidget</name>
    <message>
        <source>Comment</source>
        <translation>Comentario</translation>
    </message>
</context>
<context>
    <name>Dialog</name>
    <message>
        <source>%1 to %2</source>
        <translation>%1 a %2</translation>
    </message>
    <message>
        <source>Cool Down Time:</source>
        <translation>Tiempo de enfriamiento:</translation>
    </message>
    <message>
        <source>Motor Speed:</source>
        <translation>Velocidad del motor:</translation>
    </message>
    <message>
        <source>Rise Height:</source>
        <translation>Elevación:</translation>
    </message>
    <message>
        <source>Thickness:</source>
        <translation>Grosor:</translation>
    </message>
    <message>
        <source>Exposure Time:</source>
        <translation>Tiempo de exposición:</translation>
    </message>
    <message>
        <source>LED Power:</source>
        <translation>Potencia LED:</translation>
    </message>
    <message>
        <source>3rd Party Resin Parameters</source>
        <translation>Parámetros de resina de terceros</translation>
    </message>
    <message>
        <source>Resin Name:</source>
        <translation>Nombre de la resina:</translation>
    </message>
    <message>
        <source>Layer Thickness Settings</source>
        <translation>Ajustes de grosor de capa</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Default Preference Settings</source>
        <translation>Ajustes de preferencia predeterminados</translation>
    </message>
    <message>
        <source>First 3 Layers</source>
        <translation>Primeras 3 capas</translation>
    </message>
    <message>
        <source>Other Layers</source>
        <translation>Otras capas</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Thickness</source>
        <translation>Grosor</translation>
    </message>
    <message>
        <source>Exposure Time
(Others)</source>
        <translation>Tiempo de exposición
(otras)</translation>
    </message>
    <message>
        <source>Exposure Time
(First Three)</source>
        <translation>Tiempo de exposición
(primeras tres)</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Alta</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Baja</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Resin Name is Null or empty. Please try again.</source>
        <translation>El nombre de la resina está vacío. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Resin Name contains invalid characters or starts with the occupied letter k. Please try again.</source>
        <translation>El nombre de la resina contiene caracteres no válidos o empieza por la letra reservada k. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Resin Name already exists. Please enter a different Resin Name.</source>
        <translation>El nombre de la resina ya existe. Introduzca otro nombre.</translation>
    </message>
    <message>
        <source>Layer Thickness Settings must contain at least one layer thickness.</source>
        <translation>Los ajustes de grosor de capa deben contener al menos un grosor.</translation>
    </message>
</context>
<context>
    <name>DownLoadBtnUI</name>
    <message>
        <source>Download</source>
        <translation>Descargar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>the file name is not valid</source>
        <translation>el nombre del archivo no es válido</translation>
    </message>
    <message>
        <source>the address is not secure</source>
        <translation>la dirección no es segura</translation>
    </message>
    <message>
        <source>unexpected answer</source>
        <translation>respuesta inesperada</translation>
    </message>
    <message>
        <source>the file could not be moved into place</source>
        <translation>no se pudo mover el archivo a su destino</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>no se pudo escribir el archivo</translation>
    </message>
    <message>
        <source>the download ended before the whole file arrived</source>
        <translation>la descarga terminó antes de que llegara el archivo completo</translation>
    </message>
    <message>
        <source>the file is not a print job</source>
        <translation>el archivo no es un trabajo de impresión</translation>
    </message>
    <message>
        <source>HTTP</source>
        <translation>HTTP</translation>
    </message>
    <message>
        <source>Failed to download slice file:</source>
        <translation>No se pudo descargar el archivo de capas:</translation>
    </message>
</context>
<context>
    <name>DownLoadFileUI</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>Descargando</translation>
    </message>
    <message>
        <source>The file</source>
        <translation>El archivo</translation>
    </message>
    <message>
        <source>already exists, do you want to replace the existing file?</source>
        <translation>ya existe, ¿desea reemplazar el archivo existente?</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Failed to save the file</source>
        <translation>No se pudo guardar el archivo</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Failed to download slice file:</source>
        <translation>No se pudo descargar el archivo laminado:</translation>
    </message>
    <message>
        <source>HTTP</source>
        <translation>HTTP</translation>
    </message>
    <message>
        <source>Redirect to:</source>
        <translation>Redirigir a:</translation>
    </message>
</context>
<context>
    <name>EditModelUI</name>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Failed to update model&apos;s information.</source>
        <translation>No se pudo actualizar la información del modelo.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Model’s information is updated successfully!</source>
        <translation>¡La información del modelo se actualizó correctamente!</translation>
    </message>
    <message>
        <source>Model information update is failed: unable to get model’s information from server. Please try again!</source>
        <translation>No se pudo actualizar la información del modelo: no se pudo obtener del servidor. ¡Inténtelo de nuevo!</translation>
    </message>
    <message>
        <source>Model information update is failed: please try again after confirming the model price.</source>
        <translation>No se pudo actualizar la información del modelo: confirme el precio del modelo e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>The model has been reviewed and cannot be updated.</source>
        <translation>El modelo ya fue revisado y no se puede actualizar.</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Failed to set cover photo. Please try again. </source>
        <translation>No se pudo establecer la portada. Inténtelo de nuevo. </translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>The cover could not be deleted.</source>
        <translation>La portada no se puede eliminar.</translation>
    </message>
    <message>
        <source>The number of images has exceeded the maximum(9).</source>
        <translation>El número de imágenes superó el máximo (9).</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Image Files (*.png *.jpg *.bmp)</source>
        <translation>Archivos de imagen (*.png *.jpg *.bmp)</translation>
    </message>
    <message>
        <source>%1 exceeds the maximum allowed size of 5MB.Please try again. </source>
        <translation>%1 supera el tamaño máximo de 5MB. Inténtelo de nuevo. </translation>
    </message>
    <message>
        <source>Image Upload Failed! </source>
        <translation>¡Error al subir la imagen! </translation>
    </message>
    <message>
        <source>Model Name</source>
        <translation>Nombre del modelo</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>License Fee</source>
        <translation>Tarifa de licencia</translation>
    </message>
    <message>
        <source>Make sure to read the guideline of the community before uploading</source>
        <translation>Asegúrese de leer las normas de la comunidad antes de subir</translation>
    </message>
</context>
<context>
    <name>EditSupportUI</name>
    <message>
        <source>Edit Supports</source>
        <translation>Editar soportes</translation>
    </message>
    <message>
        <source>Refer to the help of Edit Supports</source>
        <translation>Consulte la ayuda de Editar soportes</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Modo:</translation>
    </message>
    <message>
        <source>Diameter:</source>
        <translation>Diámetro:</translation>
    </message>
    <message>
        <source>Head Length:</source>
        <translation>Largo de punta:</translation>
    </message>
    <message>
        <source>TouchPoint Size:</source>
        <translation>Punto de apoyo:</translation>
    </message>
    <message>
        <source>Secondary Supports</source>
        <translation>Soportes secundarios</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Eliminar todo</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Aplicar</translation>
    </message>
</context>
<context>
    <name>FactorySetting</name>
    <message>
        <source>%1 to %2</source>
        <translation>%1 a %2</translation>
    </message>
    <message>
        <source>No Printer Error</source>
        <translation>Impresora no encontrada</translation>
    </message>
    <message>
        <source> The printer </source>
        <translation> La impresora </translation>
    </message>
    <message>
        <source> could not be detected.</source>
        <translation> no se ha podido detectar.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>LED POWER CAL</source>
        <translation>CALIBRACIÓN DE POTENCIA LED</translation>
    </message>
    <message>
        <source>POWER</source>
        <translation>POTENCIA</translation>
    </message>
    <message>
        <source>CAL</source>
        <translation>CAL</translation>
    </message>
    <message>
        <source>SET POWER </source>
        <translation>FIJAR POTENCIA </translation>
    </message>
    <message>
        <source>SET CAL</source>
        <translation>FIJAR CAL</translation>
    </message>
    <message>
        <source>Calibrate</source>
        <translation>Calibrar</translation>
    </message>
    <message>
        <source>LED ON</source>
        <translation>LED ENCENDIDO</translation>
    </message>
    <message>
        <source>LED OFF</source>
        <translation>LED APAGADO</translation>
    </message>
    <message>
        <source>Calibration of Resin Level Sensor</source>
        <translation>Calibración del sensor de nivel de resina</translation>
    </message>
    <message>
        <source>Empty</source>
        <translation>Vacío</translation>
    </message>
    <message>
        <source>Low Threshold</source>
        <translation>Umbral bajo</translation>
    </message>
    <message>
        <source>High Threshold</source>
        <translation>Umbral alto</translation>
    </message>
    <message>
        <source>Tank Reading</source>
        <translation>Lectura del tanque</translation>
    </message>
    <message>
        <source>Calibration Tank Level</source>
        <translation>Nivel de calibración del tanque</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Leer</translation>
    </message>
    <message>
        <source>Cal</source>
        <translation>Cal</translation>
    </message>
    <message>
        <source>Bottle Reading</source>
        <translation>Lectura de la botella</translation>
    </message>
    <message>
        <source>Calibration Bottle Reading</source>
        <translation>Lectura de calibración de la botella</translation>
    </message>
    <message>
        <source>Printer Information</source>
        <translation>Información de la impresora</translation>
    </message>
    <message>
        <source>S/N</source>
        <translation>N.º de serie</translation>
    </message>
    <message>
        <source>SSID</source>
        <translation>SSID</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>Versión del firmware</translation>
    </message>
    <message>
        <source>Resin Pump Test</source>
        <translation>Prueba de la bomba de resina</translation>
    </message>
    <message>
        <source>CW</source>
        <translation>Horario</translation>
    </message>
    <message>
        <source>CCW</source>
        <translation>Antihorario</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Z-axis Test</source>
        <translation>Prueba del eje Z</translation>
    </message>
    <message>
        <source>Z-axis  Down</source>
        <translation>Eje Z  abajo</translation>
    </message>
    <message>
        <source>Z-axis  Up</source>
        <translation>Eje Z  arriba</translation>
    </message>
    <message>
        <source>Senser  Test</source>
        <translation>Prueba de  sensores</translation>
    </message>
    <message>
        <source>RFID</source>
        <translation>RFID</translation>
    </message>
    <message>
        <source>Top Limit</source>
        <translation>Límite superior</translation>
    </message>
    <message>
        <source>LED Temp</source>
        <translation>Temp. LED</translation>
    </message>
    <message>
        <source>CPU Temp</source>
        <translation>Temp. CPU</translation>
    </message>
    <message>
        <source>Cover</source>
        <translation>Tapa</translation>
    </message>
    <message>
        <source>Soft reset</source>
        <translation>Reinicio suave</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Fijar</translation>
    </message>
    <message>
        <source>Cooling Pump Test</source>
        <translation>Prueba de la bomba de refrigeración</translation>
    </message>
    <message>
        <source>Pump On</source>
        <translation>Bomba encendida</translation>
    </message>
    <message>
        <source>Pump Stop</source>
        <translation>Bomba parada</translation>
    </message>
    <message>
        <source>Fan Test</source>
        <translation>Prueba del ventilador</translation>
    </message>
    <message>
        <source>Fan On</source>
        <translation>Ventilador encendido</translation>
    </message>
    <message>
        <source>Fan  Low Speed</source>
        <translation>Ventilador  velocidad baja</translation>
    </message>
    <message>
        <source>Other Test</source>
        <translation>Otras pruebas</translation>
    </message>
    <message>
        <source>Front Button Test</source>
        <translation>Prueba del botón frontal</translation>
    </message>
    <message>
        <source>Camera  Test</source>
        <translation>Prueba de  cámara</translation>
    </message>
    <message>
        <source>Activate Remote Monitoring</source>
        <translation>Activar la supervisión remota</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Power can not be zero or empty.</source>
        <translation>La potencia no puede ser cero ni estar vacía.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Value is empty,please click Read Button to acquire reading.</source>
        <translation>El valor está vacío; pulse el botón Leer para obtener una lectura.</translation>
    </message>
    <message>
        <source>Value is invalid,Please click Read Button to re-acquire.</source>
        <translation>El valor no es válido; pulse el botón Leer para volver a obtenerlo.</translation>
    </message>
    <message>
        <source>High Threshold must be greater than Low Threshold.</source>
        <translation>El umbral alto debe ser mayor que el umbral bajo.</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>ACTIVADO</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>DESACTIVADO</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>Executed successfully.</source>
        <translation>Ejecutado correctamente.</translation>
    </message>
    <message>
        <source>Failed to test camera, please try again.</source>
        <translation>No se ha podido probar la cámara; vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>Failed to calibrate level, please try again.</source>
        <translation>No se ha podido calibrar el nivel; vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>S/N is NULL, please try again.</source>
        <translation>El número de serie está vacío; vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>Network Error</source>
        <translation>Error de red</translation>
    </message>
    <message>
        <source>Failed to connect to KIVO server, please check the network and try again later.</source>
        <translation>No se ha podido conectar con el servidor de KIVO; compruebe la red y vuelva a intentarlo más tarde.</translation>
    </message>
    <message>
        <source>S/N is empty, please re-entry.</source>
        <translation>El número de serie está vacío; vuelva a introducirlo.</translation>
    </message>
    <message>
        <source>The length of S/N must be equal to 32 characters, please re-entry.</source>
        <translation>El número de serie debe tener exactamente 32 caracteres; vuelva a introducirlo.</translation>
    </message>
    <message>
        <source>Reset S/N</source>
        <translation>Restablecer el número de serie</translation>
    </message>
    <message>
        <source>Are you sure to reset printer&apos;s S/N ?</source>
        <translation>¿Seguro que desea restablecer el número de serie de la impresora?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Printer&apos;s S/N reset successfully.</source>
        <translation>El número de serie de la impresora se ha restablecido correctamente.</translation>
    </message>
    <message>
        <source>Register Error</source>
        <translation>Error de registro</translation>
    </message>
    <message>
        <source>S/N is NULL,please click Read Button to acquire it</source>
        <translation>El número de serie está vacío; pulse el botón Leer para obtenerlo</translation>
    </message>
    <message>
        <source>Failed to connect to the server. Please check your network connection and try again later.</source>
        <translation>No se ha podido conectar con el servidor. Compruebe la conexión de red y vuelva a intentarlo más tarde.</translation>
    </message>
</context>
<context>
    <name>FixedIPWidget</name>
    <message>
        <source>Obtain an IP address automatically</source>
        <translation>Obtener una dirección IP automáticamente</translation>
    </message>
    <message>
        <source>Use the following IP address</source>
        <translation>Usar la siguiente dirección IP</translation>
    </message>
    <message>
        <source>*Invalid</source>
        <translation>*No válido</translation>
    </message>
    <message>
        <source>  IP address:</source>
        <translation>  Dirección IP:</translation>
    </message>
    <message>
        <source>  Subnet mask:</source>
        <translation>  Máscara de subred:</translation>
    </message>
    <message>
        <source>  Default Gateway:</source>
        <translation>  Puerta de enlace predeterminada:</translation>
    </message>
    <message>
        <source>  Preferred DNS Server:</source>
        <translation>  Servidor DNS preferido:</translation>
    </message>
    <message>
        <source>  Alternate DNS Server:</source>
        <translation>  Servidor DNS alternativo:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>The combination of IP address and subnet mask is invalid. Please enter a valid combination of IP address and subnet mask.</source>
        <translation>La combinación de dirección IP y máscara de subred no es válida. Introduzca una combinación válida de dirección IP y máscara de subred.</translation>
    </message>
</context>
<context>
    <name>GeneralSupportUI</name>
    <message>
        <source>Supports</source>
        <translation>Soportes</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Generar</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>5mm Recommended</source>
        <translation>5 mm recomendado</translation>
    </message>
    <message>
        <source>Lift Height:</source>
        <translation>Elevación:</translation>
    </message>
    <message>
        <source>Spacing:</source>
        <translation>Separación:</translation>
    </message>
    <message>
        <source>Diameter:</source>
        <translation>Diámetro:</translation>
    </message>
    <message>
        <source>Head Length:</source>
        <translation>Largo de punta:</translation>
    </message>
    <message>
        <source>TouchPoint Size:</source>
        <translation>Punto de apoyo:</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Interno</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Conexión</translation>
    </message>
    <message>
        <source>           ADVANCED</source>
        <translation>           AVANZADO</translation>
    </message>
    <message>
        <source>Collision Detect:</source>
        <translation>Detección de colisión:</translation>
    </message>
    <message>
        <source>Pattern:</source>
        <translation>Patrón:</translation>
    </message>
    <message>
        <source>Shape:</source>
        <translation>Forma:</translation>
    </message>
    <message>
        <source>Head Type:</source>
        <translation>Tipo de cabeza:</translation>
    </message>
    <message>
        <source>Base Type:</source>
        <translation>Tipo de base:</translation>
    </message>
    <message>
        <source>Base Thickness:</source>
        <translation>Grosor de base:</translation>
    </message>
    <message>
        <source>Title Angle:</source>
        <translation>Inclinación:</translation>
    </message>
</context>
<context>
    <name>HellowDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>What&apos;s New?</source>
        <translation>¿Qué hay de nuevo?</translation>
    </message>
    <message>
        <source>The segment of slices change to be colorful</source>
        <translation>Los segmentos de laminado ahora se muestran en color</translation>
    </message>
    <message>
        <source>Added the function of Edge Flickering in slice</source>
        <translation>Nueva función de parpadeo de bordes en el laminado</translation>
    </message>
    <message>
        <source>Optimized the liquid level calibration process of the first generation printer</source>
        <translation>Mejorado el calibrado del nivel de líquido de la impresora de primera generación</translation>
    </message>
    <message>
        <source>Show and hide the  Manipulators </source>
        <translation>Mostrar y ocultar los manipuladores</translation>
    </message>
    <message>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Calibri&apos;; font-size:13pt; font-weight:600; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;1. Update slice parameters of Morvo C &lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;1) Added the new function of Edge Flickering.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;2) The motor speed is locked to &amp;quot;LOW&amp;quot;.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;2. Optimize supports editing &lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;1) The prompt line is no longer hidden by translucent supports.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;2) Re-edited supports of a .kivo project no longer hide the model.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;3. Optimize print management logic &lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;1) The printer list shows every printer model on the network, not only the selected type.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;2) Choosing a printer in the list changes the 3D view to match it.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;4. Update the Resin List on slice view &lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Calibri&apos;; font-size:13pt; font-weight:600; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;1. Actualización de los parámetros de laminado de la Morvo C &lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;1) Nueva función de parpadeo de bordes.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;2) La velocidad del motor queda fijada en &quot;LOW&quot;.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;2. Mejora de la edición de soportes &lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;1) La línea de ayuda ya no queda oculta por soportes translúcidos.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;2) Los soportes reeditados de un proyecto .kivo ya no ocultan el modelo.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;3. Mejora de la gestión de impresión &lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;1) La lista de impresoras muestra todos los modelos de la red, no solo el tipo seleccionado.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;2) Al elegir una impresora en la lista, la vista 3D cambia a juego.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;4. Actualización de la lista de resinas en la vista de laminado &lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>VERSION 2.4.0 NOTES
FEATURES AND IMPROVEMENTS</source>
        <translation>NOTAS DE LA VERSIÓN 2.4.0
FUNCIONES Y MEJORAS</translation>
    </message>
</context>
<context>
    <name>ImgShowUI</name>
    <message>
        <source>Cover</source>
        <translation>Portada</translation>
    </message>
    <message>
        <source>Set as Cover</source>
        <translation>Usar como portada</translation>
    </message>
</context>
<context>
    <name>KeyboardDialog</name>
    <message>
        <source>Project File</source>
        <translation>Archivo de proyecto</translation>
    </message>
    <message>
        <source>Models</source>
        <translation>Modelos</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Herramientas</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>Nuevo proyecto</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Add Model</source>
        <translation>Añadir modelo</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Guardar proyecto</translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <translation>Ctrl+A</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotación</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Operación</translation>
    </message>
    <message>
        <source>Ctrl+Shift+A</source>
        <translation>Ctrl+Shift+A</translation>
    </message>
    <message>
        <source>Deselect All</source>
        <translation>Deseleccionar todo</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <translation>Ctrl+D</translation>
    </message>
    <message>
        <source>Duplicate Selected</source>
        <translation>Duplicar selección</translation>
    </message>
    <message>
        <source>G</source>
        <translation>G</translation>
    </message>
    <message>
        <source>Supports</source>
        <translation>Soportes</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supr</translation>
    </message>
    <message>
        <source>Delete Selected</source>
        <translation>Eliminar selección</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>Slice</source>
        <translation>Laminar</translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <translation>Ctrl+Y</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>U</source>
        <translation>U</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>P</source>
        <translation>P</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Impresora</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Atajos de teclado</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>KivoAdvancedSettingDlg</name>
    <message>
        <source>Advanced Settings</source>
        <translation>Ajustes avanzados</translation>
    </message>
    <message>
        <source>Wall Thickness of Hollowing</source>
        <translation>Grosor de pared del vaciado</translation>
    </message>
    <message>
        <source>Triangular</source>
        <translation>Triangular</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Cuadrícula</translation>
    </message>
    <message>
        <source>Hexagon</source>
        <translation>Hexágono</translation>
    </message>
    <message>
        <source>Generate Reports</source>
        <translation>Generar informes</translation>
    </message>
    <message>
        <source>Show Manipulators</source>
        <translation>Mostrar manipuladores</translation>
    </message>
    <message>
        <source>Change the Reports Folder</source>
        <translation>Cambiar la carpeta de informes</translation>
    </message>
    <message>
        <source>Refer to the help of offset settings</source>
        <translation>Consultar la ayuda de los ajustes de desplazamiento</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Fill Style</source>
        <translation>Estilo de relleno</translation>
    </message>
    <message>
        <source>Offset X</source>
        <translation>Desplazamiento X</translation>
    </message>
    <message>
        <source>Offset Y</source>
        <translation>Desplazamiento Y</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>Abrir carpeta</translation>
    </message>
    <message>
        <source>%1 to %2 mm</source>
        <translation>%1 a %2 mm</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 a %2</translation>
    </message>
</context>
<context>
    <name>KivoAlertClearDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
    <message>
        <source>Please check and make sure the resin tank is clean and in good condition before printing.</source>
        <translation>Antes de imprimir, compruebe que el tanque de resina esté limpio y en buen estado.</translation>
    </message>
    <message>
        <source>Cancel Job</source>
        <translation>Cancelar trabajo</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuar</translation>
    </message>
</context>
<context>
    <name>KivoCalBottleDialog</name>
    <message>
        <source>Calibration of Bottle Resin Level Sensor</source>
        <translation>Calibración del sensor de nivel de resina de la botella</translation>
    </message>
    <message>
        <source>Resin bottle empty liquid level calibration</source>
        <translation>Calibración del nivel vacío de la botella de resina</translation>
    </message>
    <message>
        <source> 1. Install the resin bottle
 2. Click the &apos;Read&apos; button to read the liquid level information
 3. Click the &apos;Calibrate&apos; button to set the current level value as the &apos;empty&apos; level</source>
        <translation> 1. Instale la botella de resina
 2. Pulse el botón &apos;Leer&apos; para leer el nivel de líquido
 3. Pulse el botón &apos;Calibrar&apos; para fijar el nivel actual como nivel &apos;vacío&apos;</translation>
    </message>
    <message>
        <source>Bottle Reading</source>
        <translation>Lectura de la botella</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Leer</translation>
    </message>
    <message>
        <source>Calibration Bottle Level</source>
        <translation>Nivel de calibración de la botella</translation>
    </message>
    <message>
        <source>Calibrate</source>
        <translation>Calibrar</translation>
    </message>
    <message>
        <source>Bottle Level(Low)</source>
        <translation>Nivel de la botella (bajo)</translation>
    </message>
    <message>
        <source>Bottle Level(High)</source>
        <translation>Nivel de la botella (alto)</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Anterior</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Siguiente</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Value is empty,please click Read Button to acquire reading.</source>
        <translation>El valor está vacío; pulse el botón Leer para obtener una lectura.</translation>
    </message>
</context>
<context>
    <name>KivoCalPoolDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Calibration of Tank Resin Level Sensor</source>
        <translation>Calibración del sensor de nivel de resina del tanque</translation>
    </message>
    <message>
        <source>Tank Reading</source>
        <translation>Lectura del tanque</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Leer</translation>
    </message>
    <message>
        <source>Calibration Tank Level</source>
        <translation>Nivel de calibración del tanque</translation>
    </message>
    <message>
        <source>Calibrate</source>
        <translation>Calibrar</translation>
    </message>
    <message>
        <source>Tank Level(Low Threshold)</source>
        <translation>Nivel del tanque (umbral bajo)</translation>
    </message>
    <message>
        <source>Tank Level(High Threshold)</source>
        <translation>Nivel del tanque (umbral alto)</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>Llenar</translation>
    </message>
    <message>
        <source>Redraw</source>
        <translation>Retirar</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Anterior</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Siguiente</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Resin Tank empty liquid level calibration</source>
        <translation>Calibración del nivel vacío del tanque de resina</translation>
    </message>
    <message>
        <source> 1. Install resin tank on a printer
 2. Install the liquid level sensor
 3. Click &apos;Read&apos; button to obtain the liquid level
 4. Click &apos;Calibrate&apos; button to set the current level value as &apos;empty&apos; level</source>
        <translation> 1. Instale el tanque de resina en la impresora
 2. Instale el sensor de nivel de líquido
 3. Pulse el botón &apos;Leer&apos; para obtener el nivel de líquido
 4. Pulse el botón &apos;Calibrar&apos; para fijar el nivel actual como nivel &apos;vacío&apos;</translation>
    </message>
    <message>
        <source>Resin tank low / high level calibration</source>
        <translation>Calibración de los niveles bajo / alto del tanque de resina</translation>
    </message>
    <message>
        <source> 1. Add 3mm height resin into the resin tank. Install the liquid level sensor. Click the &apos;Read&apos; button 
 2. Add 9 mm height resin into the resin tank. Install the liquid level sensor. Click the &apos;Read&apos; button 
 3. Click the &apos;Calibrate&apos; button to set the minimum and maximum liquid level of the resin tank</source>
        <translation> 1. Añada 3 mm de resina al tanque. Instale el sensor de nivel de líquido. Pulse el botón &apos;Leer&apos; 
 2. Añada 9 mm de resina al tanque. Instale el sensor de nivel de líquido. Pulse el botón &apos;Leer&apos; 
 3. Pulse el botón &apos;Calibrar&apos; para fijar los niveles mínimo y máximo del tanque de resina</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Value is empty,please click Read Button to acquire reading.</source>
        <translation>El valor está vacío; pulse el botón Leer para obtener una lectura.</translation>
    </message>
    <message>
        <source>Value is invalid,Please click Read Button to re-acquire.</source>
        <translation>El valor no es válido; pulse el botón Leer para volver a obtenerlo.</translation>
    </message>
    <message>
        <source>High Threshold must be greater than Low Threshold</source>
        <translation>El umbral alto debe ser mayor que el umbral bajo</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
</context>
<context>
    <name>KivoCircleWid</name>
    <message>
        <source>Start</source>
        <translation>Iniciar</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reanudar</translation>
    </message>
    <message>
        <source>Reminder: It is NOT recommended to use the PAUSE function unless you have to. Pause printing may leave traces on the surface of the model or even cause a print failure.</source>
        <translation>Aviso: NO se recomienda usar la función de PAUSA salvo que sea necesario. Pausar la impresión puede dejar marcas en la superficie del modelo o incluso hacer que la impresión falle.</translation>
    </message>
</context>
<context>
    <name>KivoColorSlider</name>
    <message>
        <source>%1 to %2</source>
        <translation>%1 a %2</translation>
    </message>
</context>
<context>
    <name>KivoCreateSupports</name>
    <message>
        <source>Generating Supports: </source>
        <translation>Generando soportes: </translation>
    </message>
    <message>
        <source>Supports cannot be generated: there is no OpenGL context.</source>
        <translation>No se pueden generar soportes: no hay contexto OpenGL.</translation>
    </message>
    <message>
        <source>Supports cannot be generated: there is no off-screen surface.</source>
        <translation>No se pueden generar soportes: no hay superficie fuera de pantalla.</translation>
    </message>
    <message>
        <source>Supports cannot be generated: the OpenGL context cannot be made current.</source>
        <translation>No se pueden generar soportes: el contexto OpenGL no se puede activar.</translation>
    </message>
</context>
<context>
    <name>KivoDeviceInformationBar</name>
    <message>
        <source>Message</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>List LAN Printers</source>
        <translation>Buscar impresoras en la red local</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>No new %1 found. The list already shows every printer found.</source>
        <translation>No se encontró ninguna %1 nueva. La lista ya muestra todas las impresoras encontradas.</translation>
    </message>
    <message>
        <source>No %1 found, please connect your printer via usb or LAN.</source>
        <translation>No se encontró ninguna %1; conecte su impresora por USB o por la red local.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>No idle %1 found. Please check your printer or try again later.</source>
        <translation>No se encontró ninguna %1 libre. Revise su impresora o inténtelo más tarde.</translation>
    </message>
    <message>
        <source>Printer detected does not match the selected type!</source>
        <translation>¡La impresora detectada no coincide con el tipo seleccionado!</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Anterior</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Siguiente</translation>
    </message>
</context>
<context>
    <name>KivoDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
</context>
<context>
    <name>KivoExportSlice</name>
    <message>
        <source>Failed to create folder:</source>
        <translation>No se pudo crear la carpeta:</translation>
    </message>
    <message>
        <source>Faile to write file:</source>
        <translation>No se pudo escribir el archivo:</translation>
    </message>
    <message>
        <source>The layer image %1 could not be written.</source>
        <translation>No se pudo escribir la imagen de capa %1.</translation>
    </message>
    <message>
        <source>The job package %1 could not be created.</source>
        <translation>No se pudo crear el paquete de trabajo %1.</translation>
    </message>
    <message>
        <source>The export folder %1 does not exist.</source>
        <translation>La carpeta de exportación %1 no existe.</translation>
    </message>
    <message>
        <source>The file %1 could not be read.</source>
        <translation>No se pudo leer el archivo %1.</translation>
    </message>
    <message>
        <source>The job package %1 could not be written.</source>
        <translation>No se pudo escribir el paquete de trabajo %1.</translation>
    </message>
</context>
<context>
    <name>KivoFontWidget</name>
    <message>
        <source>Font Type:</source>
        <translation>Tipo de fuente:</translation>
    </message>
    <message>
        <source>Thickness:</source>
        <translation>Grosor:</translation>
    </message>
    <message>
        <source>Depth:</source>
        <translation>Profundidad:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Tamaño:</translation>
    </message>
    <message>
        <source>Content:</source>
        <translation>Contenido:</translation>
    </message>
    <message>
        <source>Arial</source>
        <translation>Arial</translation>
    </message>
    <message>
        <source>italic</source>
        <translation>cursiva</translation>
    </message>
    <message>
        <source>bold</source>
        <translation>negrita</translation>
    </message>
    <message>
        <source>Delete Mode</source>
        <translation>Modo borrar</translation>
    </message>
</context>
<context>
    <name>KivoInstanceRegistry</name>
    <message>
        <source>, and %1 more</source>
        <translation>, y %1 más</translation>
    </message>
</context>
<context>
    <name>KivoJobPackageOutput</name>
    <message>
        <source>No job key is configured. In the settings file %1, set Slice/JobPrivateKeyFile to the full path of a file that holds the printer&apos;s %2-bit RSA private key as PEM text (PKCS#8 or PKCS#1), then slice again.</source>
        <translation>No hay ninguna clave de trabajo configurada. En el archivo de ajustes %1, asigne a Slice/JobPrivateKeyFile la ruta completa de un archivo que contenga la clave privada RSA de %2 bits de la impresora como texto PEM (PKCS#8 o PKCS#1) y vuelva a laminar.</translation>
    </message>
    <message>
        <source>Faile to write file:</source>
        <translation>No se pudo escribir el archivo:</translation>
    </message>
    <message>
        <source>The G-code command &quot;%1&quot; cannot be encoded: it is longer than %2 bytes.</source>
        <translation>No se puede codificar el comando G-code «%1»: supera los %2 bytes.</translation>
    </message>
    <message>
        <source>The job package was not prepared.</source>
        <translation>El paquete de trabajo no se ha preparado.</translation>
    </message>
    <message>
        <source>Exporting Slice: </source>
        <translation>Exportando corte: </translation>
    </message>
    <message>
        <source>The job was cancelled.</source>
        <translation>El trabajo se ha cancelado.</translation>
    </message>
    <message>
        <source>%1 layer images could not be written into %2.</source>
        <translation>No se pudieron escribir %1 imágenes de capa en %2.</translation>
    </message>
    <message>
        <source>Layer %1: the G-code line &quot;%2&quot; holds arithmetic that gives no number.</source>
        <translation>Capa %1: la línea de G-code &quot;%2&quot; contiene una operación que no da ningún número.</translation>
    </message>
</context>
<context>
    <name>KivoLayerFileWriter</name>
    <message>
        <source>The LED power %1 does not fit the job file (at most %2).</source>
        <translation>La potencia LED %1 no cabe en el archivo de trabajo (como máximo %2).</translation>
    </message>
    <message>
        <source>The %1 %2 does not fit the job file (stored as %3, allowed 0 to 255).</source>
        <translation>El valor de %1 %2 no cabe en el archivo de trabajo (se guardaría como %3; se admite de 0 a 255).</translation>
    </message>
    <message>
        <source>exposure</source>
        <translation>exposición</translation>
    </message>
    <message>
        <source>cooldown</source>
        <translation>espera</translation>
    </message>
    <message>
        <source>The layer thickness %1 mm does not fit the job file.</source>
        <translation>El grosor de capa %1 mm no cabe en el archivo de trabajo.</translation>
    </message>
    <message>
        <source>motor speed</source>
        <translation>velocidad del motor</translation>
    </message>
    <message>
        <source>lift height</source>
        <translation>altura de elevación</translation>
    </message>
    <message>
        <source>slice scale</source>
        <translation>escala de capa</translation>
    </message>
    <message>
        <source>flicker value</source>
        <translation>valor de parpadeo</translation>
    </message>
    <message>
        <source>flicker ratio</source>
        <translation>proporción de parpadeo</translation>
    </message>
    <message>
        <source>A layer holds more contour points than the job file can take.</source>
        <translation>Una capa tiene más puntos de contorno de los que admite el archivo de trabajo.</translation>
    </message>
    <message>
        <source>A contour point lies outside what the job file can hold.</source>
        <translation>Un punto de contorno queda fuera de lo que puede contener el archivo de trabajo.</translation>
    </message>
</context>
<context>
    <name>KivoLayout</name>
    <message>
        <source>%1 lost faces that could not be cut into triangles: %2; the model has holes there.</source>
        <translation>%1 perdió caras que no se pudieron dividir en triángulos: %2; el modelo tiene agujeros ahí.</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Slice</source>
        <translation>Laminar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Export STL</source>
        <translation>Exportar STL</translation>
    </message>
    <message>
        <source>Select the models to export.</source>
        <translation>Seleccione los modelos que desea exportar.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>All (*.stl *.obj *.3mf *.amf *.kivo);;STL Files (*.stl);;OBJ Files (*.obj);;3MF Files (*.3mf);;AMF Files (*.amf);;Kivo Project (*.kivo)</source>
        <translation>Todos (*.stl *.obj *.3mf *.amf *.kivo);;Archivos STL (*.stl);;Archivos OBJ (*.obj);;Archivos 3MF (*.3mf);;Archivos AMF (*.amf);;Proyecto Kivo (*.kivo)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Cannot open multiple Project files at the same time.</source>
        <translation>No se pueden abrir varios archivos de proyecto a la vez.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Kivo desktop is busy, try again later.</source>
        <translation>Kivo está ocupado, inténtelo más tarde.</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>Defective Model</source>
        <translation>Modelo defectuoso</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Reparar</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorar</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>Error de archivo</translation>
    </message>
    <message>
        <source>File is corrupt and cannot be opened.</source>
        <translation>El archivo está dañado y no se puede abrir.</translation>
    </message>
    <message>
        <source>The model appears very small and maybe it is in inches.Would you like to scale it form inches to millimeters?</source>
        <translation>El modelo parece muy pequeño y quizá esté en pulgadas. ¿Desea escalarlo de pulgadas a milímetros?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>The model is too big, would you like to shrink it to fit in the printing area?</source>
        <translation>El modelo es demasiado grande, ¿desea reducirlo para que quepa en el área de impresión?</translation>
    </message>
    <message>
        <source>The model could not be fully repaired. Please check slice layers before printing. </source>
        <translation>El modelo no se pudo reparar por completo. Revise las capas antes de imprimir. </translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>Nuevo proyecto</translation>
    </message>
    <message>
        <source>Would you like to save current project?</source>
        <translation>¿Desea guardar el proyecto actual?</translation>
    </message>
    <message>
        <source>Kivo Project (*.kivo)</source>
        <translation>Proyecto Kivo (*.kivo)</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Guardar como</translation>
    </message>
    <message>
        <source>The project could not be saved.</source>
        <translation>No se pudo guardar el proyecto.</translation>
    </message>
    <message>
        <source>Generate Supports</source>
        <translation>Generar soportes</translation>
    </message>
    <message>
        <source>Auto Arrange :</source>
        <translation>Organizar automáticamente :</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Guardar proyecto</translation>
    </message>
    <message>
        <source>Save Project as</source>
        <translation>Guardar proyecto como</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>Model List</source>
        <translation>Lista de modelos</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplicar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation>Espejo X</translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation>Espejo Y</translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation>Espejo Z</translation>
    </message>
    <message>
        <source>To Platform</source>
        <translation>Al plato</translation>
    </message>
    <message>
        <source>Centered</source>
        <translation>Centrado</translation>
    </message>
    <message>
        <source>One Click Print</source>
        <translation>Impresión en un clic</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotación</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Supports</source>
        <translation>Soportes</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Fuente</translation>
    </message>
    <message>
        <source>Slice not found, please slice a model first.</source>
        <translation>No se encontró el laminado; lamine un modelo primero.</translation>
    </message>
    <message>
        <source>Double Click to Add More Interface</source>
        <translation>Doble clic para añadir más interfaces</translation>
    </message>
    <message>
        <source>Printer type changed to %1, the type of the printer shown.</source>
        <translation>Tipo de impresora cambiado a %1, el tipo de la impresora mostrada.</translation>
    </message>
    <message>
        <source>Slice the scene again to print on it.</source>
        <translation>Vuelva a laminar la escena para imprimir en ella.</translation>
    </message>
    <message>
        <source>Supports cannot be generated: no OpenGL context could be created for the generation.</source>
        <translation>No se pueden generar los soportes: no se pudo crear un contexto OpenGL para la generación.</translation>
    </message>
    <message>
        <source>Support generation failed</source>
        <translation>La generación de soportes ha fallado</translation>
    </message>
    <message>
        <source>Supports cannot be generated: the generation&apos;s OpenGL context could not be made current.</source>
        <translation>No se pueden generar los soportes: no se pudo activar el contexto OpenGL de la generación.</translation>
    </message>
    <message>
        <source>Slicing failed</source>
        <translation>El laminado ha fallado</translation>
    </message>
    <message>
        <source>There is no model on the plate to slice.</source>
        <translation>No hay ningún modelo en la placa para laminar.</translation>
    </message>
    <message>
        <source>The slicing job failed (code %1).</source>
        <translation>El trabajo de laminado ha fallado (código %1).</translation>
    </message>
    <message>
        <source> cannot be read.</source>
        <translation> no se puede leer.</translation>
    </message>
    <message>
        <source>%1 is not closed: it has holes.

Repair closes them now with the built-in auto-repair.

Ignore keeps the holes. Slicing then closes a hole only where its edges pair up unambiguously; where they do not, it will refuse the model and name the layer height.</source>
        <translation>%1 no está cerrado: tiene agujeros.

Reparar los cierra ahora con la reparación automática integrada.

Ignorar conserva los agujeros. Al laminar solo se cierra un agujero cuyos bordes se emparejan sin ambigüedad; donde no es así, se rechazará el modelo indicando la altura de la capa.</translation>
    </message>
    <message>
        <source>%1 with a corner that names no vertex of the file</source>
        <translation>%1 con una esquina que no nombra ningún vértice del archivo</translation>
    </message>
    <message>
        <source>%1 with fewer than three corners</source>
        <translation>%1 con menos de tres esquinas</translation>
    </message>
    <message>
        <source>%1 that cross or touch themselves</source>
        <translation>%1 que se cruzan o se tocan a sí mismas</translation>
    </message>
</context>
<context>
    <name>KivoLoadingBar</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>KivoLog::LogManager</name>
    <message>
        <source>[%1][%2][%3][%4]</source>
        <translation>[%1][%2][%3][%4]</translation>
    </message>
</context>
<context>
    <name>KivoLogManager</name>
    <message>
        <source>The print log %1 cannot store prints (%2). They are kept and written once it can be written again.</source>
        <translation>El registro de impresión %1 no puede guardar impresiones (%2). Se conservan y se escribirán cuando vuelva a poder escribirse.</translation>
    </message>
    <message>
        <source>Task Name</source>
        <translation>Nombre de la tarea</translation>
    </message>
    <message>
        <source>Model Size</source>
        <translation>Tamaño del modelo</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>Hora de inicio</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Tiempo</translation>
    </message>
    <message>
        <source>Resin Type</source>
        <translation>Tipo de resina</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Capas</translation>
    </message>
    <message>
        <source>Completed Layers</source>
        <translation>Capas completadas</translation>
    </message>
    <message>
        <source>Volume(mL)</source>
        <translation>Volumen(mL)</translation>
    </message>
    <message>
        <source>Consumption(mL)</source>
        <translation>Consumo(mL)</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Todos</translation>
    </message>
    <message>
        <source>Printed</source>
        <translation>Impreso</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Cancelado</translation>
    </message>
    <message>
        <source>Print Log</source>
        <translation>Registro de impresión</translation>
    </message>
    <message>
        <source>The print log %1 cannot be opened (%2). Prints are not recorded until it is repaired or removed.</source>
        <translation>No se puede abrir el registro de impresión %1 (%2). Las impresiones no se registran hasta que se repare o se elimine.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>KivoLogWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>Correo electrónico</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>Remeber Me</source>
        <translation>Recordarme</translation>
    </message>
    <message>
        <source>Forgot Password?</source>
        <translation>¿Olvidó la contraseña?</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>Registrarse</translation>
    </message>
</context>
<context>
    <name>KivoLoginWin</name>
    <message>
        <source>Login</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>Correo electrónico</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>Remember Me</source>
        <translation>Recordarme</translation>
    </message>
    <message>
        <source>Forgot Password?</source>
        <translation>¿Olvidó su contraseña?</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Entrar</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>Registrarse</translation>
    </message>
    <message>
        <source>Please enter email or password.</source>
        <translation>Introduzca el correo electrónico o la contraseña.</translation>
    </message>
    <message>
        <source>Failed to connect to server.Please try again later.</source>
        <translation>No se pudo conectar con el servidor. Inténtelo de nuevo más tarde.</translation>
    </message>
    <message>
        <source>Invalid email or password.</source>
        <translation>Correo electrónico o contraseña no válidos.</translation>
    </message>
</context>
<context>
    <name>KivoMainWindow</name>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>The project has been changed. Do you want to save changes before closing? </source>
        <translation>El proyecto ha cambiado. ¿Desea guardar los cambios antes de cerrar?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>A new version is available. Would you like to update now?</source>
        <translation>Hay una versión nueva disponible. ¿Desea actualizar ahora?</translation>
    </message>
    <message>
        <source>Download from: %1</source>
        <translation>Descarga desde: %1</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>Actualización</translation>
    </message>
    <message>
        <source>Installation Error</source>
        <translation>Error de instalación</translation>
    </message>
    <message>
        <source>The application could not be installed because the installer file is damaged. Please download  a new installer file from </source>
        <translation>No se pudo instalar la aplicación porque el archivo de instalación está dañado. Descargue un archivo de instalación nuevo desde </translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Please connect your printer with a USB cable and try again.</source>
        <translation>Conecte la impresora con un cable USB e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Printer is busy. Please try again later.</source>
        <translation>La impresora está ocupada. Inténtelo de nuevo más tarde.</translation>
    </message>
    <message>
        <source>The project has been changed. Save it before starting a print from the command line.</source>
        <translation>El proyecto ha cambiado. Guárdelo antes de iniciar una impresión desde la línea de comandos.</translation>
    </message>
    <message>
        <source>The project has been changed. Discard the changes and start the print?</source>
        <translation>El proyecto ha cambiado. ¿Descartar los cambios e iniciar la impresión?</translation>
    </message>
</context>
<context>
    <name>KivoMessageBox</name>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Don&apos;t show this again</source>
        <translation>No volver a mostrar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
</context>
<context>
    <name>KivoModelInfoRules</name>
    <message>
        <source>The price of model is 0.99 dollars at least!</source>
        <translation>¡El precio del modelo es de al menos 0,99 dólares!</translation>
    </message>
    <message>
        <source>Price is invalid!</source>
        <translation>¡El precio no es válido!</translation>
    </message>
    <message>
        <source> is required</source>
        <translation> es obligatorio</translation>
    </message>
    <message>
        <source> are required</source>
        <translation> son obligatorios</translation>
    </message>
</context>
<context>
    <name>KivoModelLayout</name>
    <message>
        <source>Models placed beside the plate because they did not fit on it: %1.</source>
        <translation>Modelos colocados junto a la placa porque no cabían en ella: %1.</translation>
    </message>
    <message>
        <source>Models left where they were because they could not be arranged: %1.</source>
        <translation>Modelos que se quedaron donde estaban porque no se pudieron colocar: %1.</translation>
    </message>
</context>
<context>
    <name>KivoModelLoader</name>
    <message>
        <source>Loading: </source>
        <translation>Cargando: </translation>
    </message>
</context>
<context>
    <name>KivoModelManager</name>
    <message>
        <source>To Platform</source>
        <translation>Al plato</translation>
    </message>
    <message>
        <source>Centered</source>
        <translation>Centrado</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplicar</translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation>Espejo X</translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation>Espejo Y</translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation>Espejo Z</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
</context>
<context>
    <name>KivoModelManagerList</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source> Model List</source>
        <translation> Lista de modelos</translation>
    </message>
</context>
<context>
    <name>KivoModelRepair</name>
    <message>
        <source>Repairing: </source>
        <translation>Reparando: </translation>
    </message>
</context>
<context>
    <name>KivoNumberFieldGuard</name>
    <message>
        <source>%1 to %2</source>
        <translation>%1 a %2</translation>
    </message>
    <message>
        <source>Not taken: allowed are %1.</source>
        <translation>No aceptado: se admite de %1.</translation>
    </message>
</context>
<context>
    <name>KivoOnePrintWid</name>
    <message>
        <source>Quick Print</source>
        <translation>Impresión rápida</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>One Click Print</source>
        <translation>Impresión con un clic</translation>
    </message>
    <message>
        <source>Resin Type:</source>
        <translation>Tipo de resina:</translation>
    </message>
    <message>
        <source>Thickness:</source>
        <translation>Grosor:</translation>
    </message>
    <message>
        <source>Cancle</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>KivoParseKcode</name>
    <message>
        <source>The job package&apos;s G-code is larger than %1 bytes.</source>
        <translation>El G-code del paquete de trabajo ocupa más de %1 bytes.</translation>
    </message>
    <message>
        <source>The job package&apos;s G-code has more than %1 lines.</source>
        <translation>El G-code del paquete de trabajo tiene más de %1 líneas.</translation>
    </message>
    <message>
        <source>A line of the job package&apos;s G-code is longer than %1 bytes.</source>
        <translation>Una línea del G-code del paquete de trabajo ocupa más de %1 bytes.</translation>
    </message>
    <message>
        <source>The job package&apos;s G-code cannot be read.</source>
        <translation>No se puede leer el G-code del paquete de trabajo.</translation>
    </message>
    <message>
        <source>The job package has more than %1 layers.</source>
        <translation>El paquete de trabajo tiene más de %1 capas.</translation>
    </message>
</context>
<context>
    <name>KivoPositionWin</name>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
    <message>
        <source>X: </source>
        <translation>X: </translation>
    </message>
    <message>
        <source>Y: </source>
        <translation>Y: </translation>
    </message>
    <message>
        <source>Z: </source>
        <translation>Z: </translation>
    </message>
    <message>
        <source>Spacing: </source>
        <translation>Separación: </translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>To Platform</source>
        <translation>Al plato</translation>
    </message>
    <message>
        <source>Centered</source>
        <translation>Centrado</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplicar</translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation>Espejo X</translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation>Espejo Y</translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation>Espejo Z</translation>
    </message>
</context>
<context>
    <name>KivoPrepareUpload</name>
    <message>
        <source>Slice not found, please slice a model first</source>
        <translation>No se encontró el laminado; lamine primero un modelo</translation>
    </message>
    <message>
        <source>Kivo not found, please add a model first</source>
        <translation>No se encontró el proyecto Kivo; añada primero un modelo</translation>
    </message>
</context>
<context>
    <name>KivoPrintLogShow</name>
    <message>
        <source>Print Log </source>
        <translation>Registro de impresión </translation>
    </message>
    <message>
        <source>Start Time:</source>
        <translation>Hora de inicio:</translation>
    </message>
    <message>
        <source>End Time:</source>
        <translation>Hora de fin:</translation>
    </message>
    <message>
        <source>Resin Type:</source>
        <translation>Tipo de resina:</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Estado:</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>Total:</translation>
    </message>
    <message>
        <source>Print Time:</source>
        <translation>Tiempo de impresión:</translation>
    </message>
    <message>
        <source>Layers:</source>
        <translation>Capas:</translation>
    </message>
    <message>
        <source>Resin Consumption(mL):</source>
        <translation>Consumo de resina(mL):</translation>
    </message>
</context>
<context>
    <name>KivoPrintProcessWid</name>
    <message>
        <source>The printer did not answer. Please check the connection and try again.</source>
        <translation>La impresora no respondió. Compruebe la conexión e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>A print job is already on its way to this printer. Please wait for it to start.</source>
        <translation>Ya hay un trabajo de impresión en camino a esta impresora. Espere a que empiece.</translation>
    </message>
    <message>
        <source>Disconnected. Please search for the printer again.</source>
        <translation>Desconectada. Busque la impresora de nuevo.</translation>
    </message>
    <message>
        <source>The print job could not be sent to the printer. Please check the connection and try again.</source>
        <translation>No se pudo enviar el trabajo de impresión a la impresora. Compruebe la conexión e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Print finished</source>
        <translation>Impresión terminada</translation>
    </message>
    <message>
        <source>The print has finished.</source>
        <translation>La impresión ha terminado.</translation>
    </message>
    <message>
        <source>The printer refused to start the print job (answer %1). Please try again.</source>
        <translation>La impresora se negó a iniciar el trabajo de impresión (respuesta %1). Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>USB</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>LAN</source>
        <translation>LAN</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Desconectada</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Please enable logging for print on setting page..</source>
        <translation>Active el registro de impresión en la página de ajustes..</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Your Printer&apos;s firmware version is lower than 3.14, please update firmware to the latest version in Printer Web Interface.</source>
        <translation>La versión del firmware de la impresora es anterior a la 3.14; actualice el firmware a la última versión en la interfaz web de la impresora.</translation>
    </message>
    <message>
        <source>Slice not found. Please slice a model first.</source>
        <translation>No se encontró el laminado. Lamine primero un modelo.</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Printer is busy. Please select another printer or try again later.</source>
        <translation>La impresora está ocupada. Seleccione otra impresora o inténtelo más tarde.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Failed to rename this printer.</source>
        <translation>No se pudo cambiar el nombre de la impresora.</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Correcto</translation>
    </message>
    <message>
        <source>Set Z-axis compensation successfully.</source>
        <translation>Compensación del eje Z establecida correctamente.</translation>
    </message>
    <message>
        <source>Failed to set Z-axis compensation . Please restart the printer and try again.</source>
        <translation>No se pudo establecer la compensación del eje Z. Reinicie la impresora e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Remote Monitoring</source>
        <translation>Supervisión remota</translation>
    </message>
    <message>
        <source>Failed to register the printer in IoT. Please check network connection or restart your printer and try again.</source>
        <translation>No se pudo registrar la impresora en IoT. Compruebe la conexión de red o reinicie la impresora e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Registration successful.</source>
        <translation>Registro correcto.</translation>
    </message>
    <message>
        <source>Failed to  turn on/off remote monitoring.Please reset printer and try again later.</source>
        <translation>No se pudo activar o desactivar la supervisión remota. Reinicie la impresora e inténtelo más tarde.</translation>
    </message>
    <message>
        <source>Unfortunately the current version of Printer doesn&apos;t support this function.</source>
        <translation>Lamentablemente, la versión actual de la impresora no admite esta función.</translation>
    </message>
    <message>
        <source>The resin pump tube has been used for %1 hours. It is recommended to replace a new one and retime it on printer control panel.</source>
        <translation>El tubo de la bomba de resina se ha usado durante %1 horas. Se recomienda sustituirlo y reiniciar su contador en el panel de control de la impresora.</translation>
    </message>
    <message>
        <source>The air pump has been used for %1 hours. It is recommended to replace a new one and retime it on printer control panel.</source>
        <translation>La bomba de aire se ha usado durante %1 horas. Se recomienda sustituirla y reiniciar su contador en el panel de control de la impresora.</translation>
    </message>
    <message>
        <source>No Resin Warning</source>
        <translation>Aviso de falta de resina</translation>
    </message>
    <message>
        <source>Not enough resin in bottle. Please replace the bottle.</source>
        <translation>No hay suficiente resina en la botella. Sustituya la botella.</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Full Screen Clean</source>
        <translation>Limpieza de pantalla completa</translation>
    </message>
    <message>
        <source>Are you sure to perform full LCD exposure for resin tank cleaning? Please DO NOT remove the resin tank during cleaning. Please remove the solidified film attached to the bottom of the resin tank manually after exposure.</source>
        <translation>¿Seguro que desea exponer toda la pantalla LCD para limpiar el tanque de resina? NO retire el tanque de resina durante la limpieza. Después de la exposición, retire a mano la película solidificada adherida al fondo del tanque.</translation>
    </message>
    <message>
        <source>Please set Exposure Time for Full Screen Clean.</source>
        <translation>Establezca el tiempo de exposición de la limpieza de pantalla completa.</translation>
    </message>
    <message>
        <source>Exposure Time cannot be null or empty.</source>
        <translation>El tiempo de exposición no puede estar vacío.</translation>
    </message>
    <message>
        <source>Mixing</source>
        <translation>Mezclado</translation>
    </message>
    <message>
        <source>Before mixing, make sure that the tray is clean and that there is no solid matter in the resin tank.</source>
        <translation>Antes de mezclar, compruebe que la bandeja esté limpia y que no haya materia sólida en el tanque de resina.</translation>
    </message>
    <message>
        <source>Please set Mix Time.</source>
        <translation>Establezca el tiempo de mezclado.</translation>
    </message>
    <message>
        <source>Mix Time cannot be null or empty.</source>
        <translation>El tiempo de mezclado no puede estar vacío.</translation>
    </message>
    <message>
        <source>Screen Test</source>
        <translation>Prueba de pantalla</translation>
    </message>
    <message>
        <source>Screen test, please remove the Build Platform and Resin Tank to continue.</source>
        <translation>Prueba de pantalla: retire la plataforma de impresión y el tanque de resina para continuar.</translation>
    </message>
    <message>
        <source>Z-Axis Calibration</source>
        <translation>Calibración del eje Z</translation>
    </message>
    <message>
        <source>Are you sure to starting z axis calibration?</source>
        <translation>¿Seguro que desea iniciar la calibración del eje Z?</translation>
    </message>
    <message>
        <source>Reset Z-Axis Zero Position</source>
        <translation>Restablecer el cero del eje Z</translation>
    </message>
    <message>
        <source>Please push the build platform down manually to touch the LCD screen, then click &apos;Yes&apos; button to reset z axis zero&apos; position.</source>
        <translation>Baje a mano la plataforma de impresión hasta que toque la pantalla LCD y pulse «Sí» para restablecer la posición cero del eje Z.</translation>
    </message>
    <message>
        <source>Printer name cannot be empty.</source>
        <translation>El nombre de la impresora no puede estar vacío.</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Double click to update.</source>
        <translation>Haga doble clic para actualizar.</translation>
    </message>
    <message>
        <source>Up To Date</source>
        <translation>Actualizado</translation>
    </message>
    <message>
        <source>Upgrade Firmware</source>
        <translation>Actualizar firmware</translation>
    </message>
    <message>
        <source>A new firmware is available. We strongly recommend that you upgrade the device.</source>
        <translation>Hay un nuevo firmware disponible. Le recomendamos encarecidamente que actualice el dispositivo.</translation>
    </message>
    <message>
        <source>A new firmware v</source>
        <translation>Hay un nuevo firmware v</translation>
    </message>
    <message>
        <source> is available. We strongly recommend that you upgrade the device.</source>
        <translation> disponible. Le recomendamos encarecidamente que actualice el dispositivo.</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>View Release Notes</source>
        <translation>Ver notas de la versión</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>Upgrade complete. Please restart your printer.</source>
        <translation>Actualización completada. Reinicie la impresora.</translation>
    </message>
    <message>
        <source>Firmware Upgrade Error</source>
        <translation>Error de actualización del firmware</translation>
    </message>
    <message>
        <source>Firmware file read error. Please try again later.</source>
        <translation>Error al leer el archivo de firmware. Vuelva a intentarlo más tarde.</translation>
    </message>
    <message>
        <source>Firmware upgrade unsuccessfully. It may result from incorrect image or error transmission. Please check the firmware version and try again.</source>
        <translation>La actualización del firmware ha fallado. Puede deberse a una imagen incorrecta o a un error de transmisión. Compruebe la versión del firmware y vuelva a intentarlo.</translation>
    </message>
    <message>
        <source>The scene was sliced for %1. Please slice it again for %2 to print on this printer.</source>
        <translation>La escena se laminó para %1. Vuelva a laminarla para %2 para imprimir en esta impresora.</translation>
    </message>
    <message>
        <source>The print job file is missing or cannot be read. Please slice the model again.</source>
        <translation>El archivo del trabajo de impresión falta o no se puede leer. Vuelva a laminar el modelo.</translation>
    </message>
</context>
<context>
    <name>KivoPrintSettings</name>
    <message>
        <source>Printer Settings</source>
        <translation>Ajustes de la impresora</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Impresora</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>KivoProgressBar</name>
    <message>
        <source>Ready</source>
        <translation>Listo</translation>
    </message>
</context>
<context>
    <name>KivoRSATools</name>
    <message>
        <source>The job key file %1 cannot be read.</source>
        <translation>No se puede leer el archivo de clave de trabajo %1.</translation>
    </message>
    <message>
        <source>The job key is not an RSA private key in PEM form.</source>
        <translation>La clave de trabajo no es una clave privada RSA en formato PEM.</translation>
    </message>
    <message>
        <source>The job key is not an RSA public key in PEM form.</source>
        <translation>La clave de trabajo no es una clave pública RSA en formato PEM.</translation>
    </message>
    <message>
        <source>The job key file %1 holds no RSA private key.</source>
        <translation>El archivo de clave de trabajo %1 no contiene ninguna clave privada RSA.</translation>
    </message>
    <message>
        <source>The job key file %1 holds no RSA public key.</source>
        <translation>El archivo de clave de trabajo %1 no contiene ninguna clave pública RSA.</translation>
    </message>
    <message>
        <source>The job key named by the setting %1 is a %2-bit RSA key; job packages need a %3-bit key.</source>
        <translation>La clave de trabajo indicada por el ajuste %1 es una clave RSA de %2 bits; los paquetes de trabajo necesitan una de %3 bits.</translation>
    </message>
</context>
<context>
    <name>KivoReadControl</name>
    <message>
        <source> has a face of more than %1 corners.</source>
        <translation> tiene una cara de más de %1 esquinas.</translation>
    </message>
    <message>
        <source> has a line longer than %1 bytes.</source>
        <translation> tiene una línea de más de %1 bytes.</translation>
    </message>
    <message>
        <source> cannot be read.</source>
        <translation> no se puede leer.</translation>
    </message>
    <message>
        <source> cannot be opened.</source>
        <translation> no se puede abrir.</translation>
    </message>
    <message>
        <source> cannot be opened as a ZIP archive.</source>
        <translation> no se puede abrir como archivo ZIP.</translation>
    </message>
    <message>
        <source> has no usable triangle.</source>
        <translation> no tiene ningún triángulo utilizable.</translation>
    </message>
    <message>
        <source> is nested too deeply.</source>
        <translation> tiene un anidamiento demasiado profundo.</translation>
    </message>
    <message>
        <source> is too large.</source>
        <translation> es demasiado grande.</translation>
    </message>
    <message>
        <source> refers to the undefined object %1.</source>
        <translation> hace referencia al objeto no definido %1.</translation>
    </message>
    <message>
        <source> has a component that leads back to its own object %1.</source>
        <translation> tiene un componente que remite de nuevo a su propio objeto %1.</translation>
    </message>
    <message>
        <source> declares a document type, which no mesh file holds.</source>
        <translation> declara un tipo de documento, que ningún archivo de malla contiene.</translation>
    </message>
    <message>
        <source> is an empty ZIP archive.</source>
        <translation> es un archivo ZIP vacío.</translation>
    </message>
    <message>
        <source> has no usable face.</source>
        <translation> no tiene ninguna cara utilizable.</translation>
    </message>
    <message>
        <source> has a part that cannot be read: %1</source>
        <translation> tiene una parte que no se puede leer: %1</translation>
    </message>
    <message>
        <source> is empty.</source>
        <translation> está vacío.</translation>
    </message>
    <message>
        <source> is cut short: it ends before the triangles its header announces.</source>
        <translation> está incompleto: termina antes de los triángulos que anuncia su cabecera.</translation>
    </message>
    <message>
        <source> is not an ASCII or binary STL file.</source>
        <translation> no es un archivo STL ASCII ni binario.</translation>
    </message>
    <message>
        <source> ends inside a triangle.</source>
        <translation> termina en medio de un triángulo.</translation>
    </message>
    <message>
        <source> is not a model file this program reads.</source>
        <translation> no es un archivo de modelo que este programa lea.</translation>
    </message>
    <message>
        <source> is too large for the memory.</source>
        <translation> es demasiado grande para la memoria.</translation>
    </message>
    <message>
        <source> is too large: a part of it would unpack from %1 bytes to %2 bytes, more than the text of any model packs into that space.</source>
        <translation> es demasiado grande: una de sus partes se descomprimiría de %1 bytes a %2 bytes, más de lo que el texto de cualquier modelo cabe comprimido en ese espacio.</translation>
    </message>
    <message>
        <source> is too large: it holds %1 triangles, more than the %2 one model may have.</source>
        <translation> es demasiado grande: contiene %1 triángulos, más de los %2 que puede tener un modelo.</translation>
    </message>
    <message>
        <source> has no usable triangle: each of its %1 triangles has two corners at the same point.</source>
        <translation> no tiene ningún triángulo utilizable: cada uno de sus %1 triángulos tiene dos vértices en el mismo punto.</translation>
    </message>
    <message>
        <source> is too large: %1 of its triangles remain once those with two corners at the same point are dropped, more than the %2 one model can hold.</source>
        <translation> es demasiado grande: le quedan %1 triángulos tras descartar los que tienen dos vértices en el mismo punto, más de los %2 que puede contener un modelo.</translation>
    </message>
</context>
<context>
    <name>KivoRegisterWin</name>
    <message>
        <source>Firstname</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Lastname</source>
        <translation>Apellido</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Correo electrónico</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>KivoRemoteMonitorSwitch</name>
    <message>
        <source>NULL Error</source>
        <translation>Error de valor nulo</translation>
    </message>
    <message>
        <source>Printer&apos; s SN is Null or empty. Please reconnect your printer.</source>
        <translation>El número de serie de la impresora está vacío. Vuelva a conectar la impresora.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Current firmware does not support remote monitoring. Please update firmware to the latest version.</source>
        <translation>El firmware actual no admite la supervisión remota. Actualice el firmware a la última versión.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
    <message>
        <source>Are you sure to register your printer to use remote monitoring?</source>
        <translation>¿Seguro que desea registrar la impresora para usar la supervisión remota?</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Registrar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Failed to obtain printer registration status. Please check printer connection and try again.</source>
        <translation>No se pudo obtener el estado de registro de la impresora. Compruebe la conexión de la impresora e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>SÍ</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>NO</translation>
    </message>
</context>
<context>
    <name>KivoRepairTool</name>
    <message>
        <source>Repairing</source>
        <translation>Reparando</translation>
    </message>
</context>
<context>
    <name>KivoResetZAxizDlg</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Reset Z-Axis Zero Position</source>
        <translation>Restablecer el cero del eje Z</translation>
    </message>
    <message>
        <source>1. Press the Platform down to the LCD screen to ensure a tight contact;
2. If the platform is adjustable, it is required to lock the platform and then manually adjust it; otherwise, It it&apos;s not adjustable, pls ignore this step;
3. Click the &quot;Yes&quot; button to complete z-axis calibration.</source>
        <translation>1. Presione la plataforma contra la pantalla LCD para asegurar un contacto firme;
2. Si la plataforma es ajustable, bloquéela y ajústela manualmente; si no es ajustable, omita este paso;
3. Pulse el botón &quot;Sí&quot; para completar la calibración del eje Z.</translation>
    </message>
    <message>
        <source>Platform：</source>
        <translation>Plataforma:</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Bloquear</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>Desbloquear</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>No Printer Error</source>
        <translation>Error: no hay impresora</translation>
    </message>
    <message>
        <source> The printer </source>
        <translation> La impresora </translation>
    </message>
    <message>
        <source> could not be detected.</source>
        <translation> no se pudo detectar.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>KivoResinLevelDialog</name>
    <message>
        <source>Calibration of Resin Level Sensor</source>
        <translation>Calibración del sensor de nivel de resina</translation>
    </message>
    <message>
        <source>Calibrate</source>
        <translation>Calibrar</translation>
    </message>
    <message>
        <source>Calibration Tank Level</source>
        <translation>Nivel de calibración del tanque</translation>
    </message>
    <message>
        <source>Calibration Bottle Level</source>
        <translation>Nivel de calibración de la botella</translation>
    </message>
    <message>
        <source>Resin Bottle Level</source>
        <translation>Nivel de la botella de resina</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Leer</translation>
    </message>
    <message>
        <source>Cal</source>
        <translation>Cal</translation>
    </message>
    <message>
        <source>No Printer Error</source>
        <translation>Error: no hay impresora</translation>
    </message>
    <message>
        <source> The printer </source>
        <translation> La impresora </translation>
    </message>
    <message>
        <source> could not be detected.</source>
        <translation> no se pudo detectar.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>KivoRotation</name>
    <message>
        <source>Align Bottom Plane</source>
        <translation>Alinear plano inferior</translation>
    </message>
    <message>
        <source>Reset Rotation</source>
        <translation>Restablecer rotación</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotación</translation>
    </message>
</context>
<context>
    <name>KivoSceneExporter</name>
    <message>
        <source>Saving: </source>
        <translation>Guardando: </translation>
    </message>
    <message>
        <source>Prepare: </source>
        <translation>Preparando: </translation>
    </message>
</context>
<context>
    <name>KivoSelfDefineResin</name>
    <message>
        <source>3rd Party Resin Settings</source>
        <translation>Ajustes de resinas de terceros</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Eliminar</translation>
    </message>
</context>
<context>
    <name>KivoSizeSetWin</name>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Scale: </source>
        <translation>Escala: </translation>
    </message>
    <message>
        <source>Uniform Scaling</source>
        <translation>Escalado uniforme</translation>
    </message>
    <message>
        <source>Reset Scale</source>
        <translation>Restablecer escala</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>in</source>
        <translation>in</translation>
    </message>
    <message>
        <source>Units:</source>
        <translation>Unidades:</translation>
    </message>
    <message>
        <source>mixed</source>
        <translation>mixto</translation>
    </message>
</context>
<context>
    <name>KivoSlc2Slice</name>
    <message>
        <source>Faile to write file:</source>
        <translation>No se pudo escribir el archivo:</translation>
    </message>
    <message>
        <source>The job file %1 could not be written.</source>
        <translation>No se pudo escribir el archivo de trabajo %1.</translation>
    </message>
    <message>
        <source>The G-code command &quot;%1&quot; cannot be encoded.</source>
        <translation>No se puede codificar el comando G-code &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>The conversion failed: %1</source>
        <translation>La conversión ha fallado: %1</translation>
    </message>
</context>
<context>
    <name>KivoSlcReader</name>
    <message>
        <source>The SLC file ends early: %1 at byte %2 needs %3 bytes, %4 are left.</source>
        <translation>El archivo SLC termina antes de tiempo: %1 en el byte %2 necesita %3 bytes y quedan %4.</translation>
    </message>
    <message>
        <source>The SLC file could not be read at byte %1.</source>
        <translation>No se pudo leer el archivo SLC en el byte %1.</translation>
    </message>
    <message>
        <source>The SLC file holds an invalid number (%1) at byte %2.</source>
        <translation>El archivo SLC contiene un número no válido (%1) en el byte %2.</translation>
    </message>
    <message>
        <source>The SLC file is not open for reading.</source>
        <translation>El archivo SLC no está abierto para lectura.</translation>
    </message>
    <message>
        <source>the header</source>
        <translation>la cabecera</translation>
    </message>
    <message>
        <source>the reserved area</source>
        <translation>la zona reservada</translation>
    </message>
    <message>
        <source>the sampling table</source>
        <translation>la tabla de muestreo</translation>
    </message>
    <message>
        <source>a layer</source>
        <translation>una capa</translation>
    </message>
    <message>
        <source>The SLC layer at Z %1 announces %2 boundaries, more than the %3 bytes left can hold.</source>
        <translation>La capa SLC en Z %1 anuncia %2 contornos, más de los que caben en los %3 bytes restantes.</translation>
    </message>
    <message>
        <source>a boundary</source>
        <translation>un contorno</translation>
    </message>
    <message>
        <source>An SLC boundary at Z %1 announces %2 vertices, more than the %3 bytes left can hold.</source>
        <translation>Un contorno SLC en Z %1 anuncia %2 vértices, más de los que caben en los %3 bytes restantes.</translation>
    </message>
    <message>
        <source>The SLC file holds an invalid vertex at byte %1.</source>
        <translation>El archivo SLC contiene un vértice no válido en el byte %1.</translation>
    </message>
</context>
<context>
    <name>KivoSliceModelWidget</name>
    <message>
        <source>Slicing. Press Ctrl+Q to cancel it.</source>
        <translation>Laminando. Pulse Ctrl+Q para cancelarlo.</translation>
    </message>
    <message>
        <source>Slice</source>
        <translation>Laminar</translation>
    </message>
    <message>
        <source>Show Slices</source>
        <translation>Ver capas</translation>
    </message>
    <message>
        <source>Print When Finished</source>
        <translation>Imprimir al terminar</translation>
    </message>
    <message>
        <source>Slices Warning</source>
        <translation>Aviso de capas</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Estimated Time </source>
        <translation>Tiempo estimado </translation>
    </message>
    <message>
        <source>Volume </source>
        <translation>Volumen </translation>
    </message>
    <message>
        <source>Bottom layers: %1 (%2 asked)</source>
        <translation>Capas inferiores: %1 (%2 pedidas)</translation>
    </message>
    <message>
        <source>Layers  </source>
        <translation>Capas  </translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Not enough space on system partition.</source>
        <translation>No hay espacio suficiente en la partición del sistema.</translation>
    </message>
    <message>
        <source>Slice not found, please slice a model first.</source>
        <translation>No se encontró ninguna laminación; lamine primero un modelo.</translation>
    </message>
    <message>
        <source>There is no slice at %1 mm,  and your print may fail.Please re-check your model,and try again.</source>
        <translation>No hay ninguna capa a %1 mm y la impresión podría fallar. Revise el modelo e inténtelo de nuevo.</translation>
    </message>
</context>
<context>
    <name>KivoSlicePreferenceDialog</name>
    <message>
        <source>Thickness</source>
        <translation>Grosor</translation>
    </message>
    <message>
        <source>Exposure Time</source>
        <translation>Tiempo de exposición</translation>
    </message>
    <message>
        <source>Cool Down Time</source>
        <translation>Tiempo de enfriamiento</translation>
    </message>
    <message>
        <source>Shrink</source>
        <translation>Contracción</translation>
    </message>
    <message>
        <source>LED Power</source>
        <translation>Potencia LED</translation>
    </message>
    <message>
        <source>Motor Speed</source>
        <translation>Velocidad del motor</translation>
    </message>
    <message>
        <source>Rise Height</source>
        <translation>Altura de elevación</translation>
    </message>
    <message>
        <source>Infill</source>
        <translation>Relleno</translation>
    </message>
    <message>
        <source>Edge Flickering</source>
        <translation>Parpadeo de bordes</translation>
    </message>
    <message>
        <source>Edge Mask</source>
        <translation>Máscara de bordes</translation>
    </message>
    <message>
        <source>Edge Edgexposure Dosage</source>
        <translation>Dosis de exposición de bordes</translation>
    </message>
    <message>
        <source>Preferences Editor</source>
        <translation>Editor de preferencias</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Alta</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Baja</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Please select a resin first.</source>
        <translation>Seleccione primero una resina.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
</context>
<context>
    <name>KivoSliceSegmentRules</name>
    <message>
        <source>The layer thickness %1 mm lies outside %2 to %3 mm.</source>
        <translation>El grosor de capa %1 mm está fuera del intervalo de %2 a %3 mm.</translation>
    </message>
    <message>
        <source>The exposure time %1 s is below %2 s.</source>
        <translation>El tiempo de exposición %1 s es inferior a %2 s.</translation>
    </message>
    <message>
        <source>A pixel shrink or flicker value is not a finite number.</source>
        <translation>Un valor de contracción de píxel o de parpadeo no es un número finito.</translation>
    </message>
    <message>
        <source>Its range %1 to %2 lies outside the model&apos;s height (0 to 1).</source>
        <translation>Su intervalo de %1 a %2 queda fuera de la altura del modelo (0 a 1).</translation>
    </message>
    <message>
        <source>Its lower end %1 lies above its upper end %2.</source>
        <translation>Su extremo inferior %1 está por encima de su extremo superior %2.</translation>
    </message>
    <message>
        <source>Layer segment %1: %2</source>
        <translation>Segmento de capas %1: %2</translation>
    </message>
    <message>
        <source>Layer segment %1, from %2 mm to %3 mm, is thinner than a job package can describe: its ends are written in steps of %4 mm (0.001 of the model&apos;s height) and both become %5 mm, so it would get no layer. Join it to a neighbouring segment or make it higher.</source>
        <translation>El segmento de capas %1, de %2 mm a %3 mm, es más fino de lo que un paquete de trabajo puede describir: sus extremos se escriben en pasos de %4 mm (0,001 de la altura del modelo) y ambos pasan a ser %5 mm, así que no tendría ninguna capa. Únalo a un segmento vecino o hágalo más alto.</translation>
    </message>
    <message>
        <source>Layer segment %1, from %2 mm to %3 mm, gets no layer: the layers below it already reach %4 mm. Join it to a neighbouring segment or make it higher.</source>
        <translation>El segmento de capas %1, de %2 mm a %3 mm, no recibe ninguna capa: las capas inferiores ya llegan a %4 mm. Únalo a un segmento vecino o hágalo más alto.</translation>
    </message>
    <message>
        <source>%1 layer segments are more than the %2 a job can hold.</source>
        <translation>%1 segmentos de capas son más de los %2 que admite un trabajo.</translation>
    </message>
    <message>
        <source>It ends at %1, below the end %2 of the segment under it.</source>
        <translation>Termina en %1, por debajo del final %2 del segmento inferior.</translation>
    </message>
    <message>
        <source>The height of the models (%1 mm) is not a finite number.</source>
        <translation>La altura de los modelos (%1 mm) no es un número finito.</translation>
    </message>
    <message>
        <source>The models are %1 mm high, more than %2 mm.</source>
        <translation>Los modelos miden %1 mm de alto, más de %2 mm.</translation>
    </message>
    <message>
        <source>The layer segments give more than %1 layers over %2 mm.</source>
        <translation>Los segmentos de capas dan más de %1 capas en %2 mm.</translation>
    </message>
</context>
<context>
    <name>KivoSliceView</name>
    <message>
        <source>%1 to %2</source>
        <translation>%1 a %2</translation>
    </message>
    <message>
        <source>Slice Viewer</source>
        <translation>Visor de capas</translation>
    </message>
    <message>
        <source>2D</source>
        <translation>2D</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Alta</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Baja</translation>
    </message>
    <message>
        <source>Open Slice Error</source>
        <translation>Error al abrir las capas</translation>
    </message>
    <message>
        <source>Slice is not exit or it is been used by other applications.</source>
        <translation>El archivo de capas no existe o lo está usando otra aplicación.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Thickness:          </source>
        <translation>Grosor:             </translation>
    </message>
    <message>
        <source>Exposure Time:   </source>
        <translation>Exposición:       </translation>
    </message>
    <message>
        <source>Cool Down Time: </source>
        <translation>Enfriamiento:    </translation>
    </message>
    <message>
        <source>Motor Speed:       </source>
        <translation>Velocidad motor:   </translation>
    </message>
    <message>
        <source>Rise Height:         </source>
        <translation>Altura de subida:    </translation>
    </message>
    <message>
        <source>3D</source>
        <translation>3D</translation>
    </message>
</context>
<context>
    <name>KivoSliceWoker</name>
    <message>
        <source>%1 × %2 × %3 mm</source>
        <translation>%1 × %2 × %3 mm</translation>
    </message>
    <message>
        <source>The model %1, %2, lights no pixel on any layer: its sections are smaller than the printer&apos;s pixels of %3 mm, so the job would print nothing of it. Scale it up (a model saved in metres comes in at a thousandth of its size) or remove it before slicing.</source>
        <translation>El modelo %1, %2, no ilumina ningún píxel en ninguna capa: sus secciones son menores que los píxeles de %3 mm de la impresora, así que el trabajo no imprimiría nada de él. Aumente su escala (un modelo guardado en metros llega a una milésima de su tamaño) o quítelo antes de laminar.</translation>
    </message>
    <message>
        <source>No layer of this job lights a pixel of the printer&apos;s screen, so it would print nothing. Make the models larger or lower the layers&apos; pixel shrink before slicing.</source>
        <translation>Ninguna capa de este trabajo ilumina un píxel de la pantalla de la impresora, así que no imprimiría nada. Haga los modelos más grandes o reduzca la contracción de píxeles de las capas antes de laminar.</translation>
    </message>
    <message>
        <source>All its corners lie at one height, so no layer can cut it. Give it a height or remove it before slicing.</source>
        <translation>Todas sus esquinas están a la misma altura, así que ninguna capa puede cortarlo. Dele altura o quítelo antes de laminar.</translation>
    </message>
    <message>
        <source>The model %1 has no thickness. %2</source>
        <translation>El modelo %1 no tiene grosor. %2</translation>
    </message>
    <message>
        <source>The models %1 have no thickness. %2</source>
        <translation>Los modelos %1 no tienen grosor. %2</translation>
    </message>
    <message>
        <source>number %1</source>
        <translation>número %1</translation>
    </message>
    <message>
        <source>Preprocessing: </source>
        <translation>Preprocesando: </translation>
    </message>
    <message>
        <source>Slicing: </source>
        <translation>Laminando: </translation>
    </message>
    <message>
        <source>The job file %1 could not be created: %2</source>
        <translation>No se pudo crear el archivo de trabajo %1: %2</translation>
    </message>
    <message>
        <source>The job file %1 could not be written: %2</source>
        <translation>No se pudo escribir el archivo de trabajo %1: %2</translation>
    </message>
    <message>
        <source>Exporting Slice: </source>
        <translation>Exportando capas: </translation>
    </message>
    <message>
        <source>Slicing failed: %1</source>
        <translation>Falló el laminado: %1</translation>
    </message>
    <message>
        <source>No job package writer is installed; the job package %1 cannot be written.</source>
        <translation>No hay ningún escritor de paquetes de trabajo instalado; no se puede escribir el paquete de trabajo %1.</translation>
    </message>
    <message>
        <source>The model %1 is open at %2 mm: on every layer the open ends of its outline can be paired in more than one way or close onto nothing, so no layer closes and the job would print nothing of it. Repair the model before slicing it.</source>
        <translation>El modelo %1 está abierto a %2 mm: en cada capa los extremos abiertos de su contorno pueden emparejarse de más de una manera o se cierran sin encerrar nada, así que ninguna capa se cierra y el trabajo no imprimiría nada de él. Repare el modelo antes de laminarlo.</translation>
    </message>
    <message>
        <source>Layers left open, their outline&apos;s open ends pairing more than one way or closing onto nothing: %1</source>
        <translation>Capas dejadas abiertas, los extremos abiertos de su contorno se emparejan de más de una manera o se cierran sin encerrar nada: %1</translation>
    </message>
    <message>
        <source>Layers closed by a straight chord across a hole in the model, where the hole&apos;s rim is not flat and the chord only guesses at the missing surface: %1</source>
        <translation>Capas cerradas con una cuerda recta a través de un agujero del modelo, donde el borde del agujero no es plano y la cuerda solo supone la superficie que falta: %1</translation>
    </message>
    <message>
        <source> and %1 more</source>
        <translation> y %1 más</translation>
    </message>
    <message>
        <source>Layers with nothing to print below the models&apos; top: %1</source>
        <translation>Capas sin nada que imprimir por debajo de la parte superior de los modelos: %1</translation>
    </message>
    <message>
        <source>the layers start at %1 mm, at or above their end at %2 mm</source>
        <translation>las capas empiezan en %1 mm, en su final de %2 mm o por encima de él</translation>
    </message>
    <message>
        <source>the nearest layer is cut at %1 mm</source>
        <translation>la capa más cercana se corta a %1 mm</translation>
    </message>
    <message>
        <source>The model %1, %2 mm thick from %3 to %4 mm, lies between two layers: no layer cuts it (%5). Make it thicker than half a layer, choose thinner layers, or remove it before slicing.</source>
        <translation>El modelo %1, de %2 mm de grosor entre %3 y %4 mm, queda entre dos capas: ninguna capa lo corta (%5). Hágalo más grueso que media capa, elija capas más finas o elimínelo antes de laminar.</translation>
    </message>
</context>
<context>
    <name>KivoStore::Impl</name>
    <message>
        <source>Unable to connect to the server . Please check your network connection and try again.</source>
        <translation>No se puede conectar con el servidor. Compruebe la conexión de red e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>The service does not offer this (HTTP %1).</source>
        <translation>El servicio no ofrece esto (HTTP %1).</translation>
    </message>
    <message>
        <source>The service answered with an error (HTTP %1).</source>
        <translation>El servicio respondió con un error (HTTP %1).</translation>
    </message>
</context>
<context>
    <name>KivoStore::JsonParse</name>
    <message>
        <source>Cannot connect to Paypal website, please check your network connection and try again.</source>
        <translation>No se puede conectar con el sitio web de Paypal; compruebe su conexión de red e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Your purchase was successful.</source>
        <translation>Su compra se ha realizado correctamente.</translation>
    </message>
    <message>
        <source>Your payment failed. Please try again.</source>
        <translation>El pago ha fallado. Inténtelo de nuevo.</translation>
    </message>
</context>
<context>
    <name>KivoSupportParam</name>
    <message>
        <source>100%</source>
        <translation>100 %</translation>
    </message>
    <message>
        <source>90%</source>
        <translation>90 %</translation>
    </message>
    <message>
        <source>80%</source>
        <translation>80 %</translation>
    </message>
    <message>
        <source>70%</source>
        <translation>70 %</translation>
    </message>
    <message>
        <source>60%</source>
        <translation>60 %</translation>
    </message>
    <message>
        <source>50%</source>
        <translation>50 %</translation>
    </message>
</context>
<context>
    <name>KivoSupportSettings</name>
    <message>
        <source>The %1 must be from %2 to %3.</source>
        <translation>Valor fuera de rango (%1): debe estar entre %2 y %3.</translation>
    </message>
    <message>
        <source>support spacing</source>
        <translation>separación de los soportes</translation>
    </message>
    <message>
        <source>touch point radius</source>
        <translation>radio del punto de apoyo</translation>
    </message>
    <message>
        <source>head length</source>
        <translation>largo de punta</translation>
    </message>
    <message>
        <source>body radius</source>
        <translation>radio del soporte</translation>
    </message>
    <message>
        <source>touch to head ratio</source>
        <translation>proporción entre punto de apoyo y punta</translation>
    </message>
    <message>
        <source>tilt angle</source>
        <translation>inclinación</translation>
    </message>
    <message>
        <source>base thickness</source>
        <translation>grosor de base</translation>
    </message>
    <message>
        <source>The support pattern is unknown.</source>
        <translation>El patrón de los soportes es desconocido.</translation>
    </message>
    <message>
        <source>The support shape is unknown.</source>
        <translation>La forma de los soportes es desconocida.</translation>
    </message>
    <message>
        <source>The base type is unknown.</source>
        <translation>El tipo de base es desconocido.</translation>
    </message>
</context>
<context>
    <name>KivoTaskReport</name>
    <message>
        <source>Task Name:</source>
        <translation>Nombre de la tarea:</translation>
    </message>
    <message>
        <source>Producted:</source>
        <translation>Generado:</translation>
    </message>
    <message>
        <source>Printer Type:</source>
        <translation>Tipo de impresora:</translation>
    </message>
    <message>
        <source>Printer SN:</source>
        <translation>N.º de serie de la impresora:</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>Volumen:</translation>
    </message>
    <message>
        <source>Layers:</source>
        <translation>Capas:</translation>
    </message>
    <message>
        <source>Printer Time:</source>
        <translation>Tiempo de impresión:</translation>
    </message>
    <message>
        <source>Models on Tray:</source>
        <translation>Modelos en la bandeja:</translation>
    </message>
</context>
<context>
    <name>KivoThicknessConfigWidget</name>
    <message>
        <source>Resin Type:</source>
        <translation>Tipo de resina:</translation>
    </message>
    <message>
        <source>Preference:</source>
        <translation>Preferencia:</translation>
    </message>
    <message>
        <source>Thickness:</source>
        <translation>Grosor:</translation>
    </message>
    <message>
        <source>Exposure Time:</source>
        <translation>Tiempo de exposición:</translation>
    </message>
    <message>
        <source>Cool Down Time:</source>
        <translation>Tiempo de enfriamiento:</translation>
    </message>
    <message>
        <source>Refer to the help of Flickering Settings</source>
        <translation>Consulte la ayuda de los ajustes de parpadeo</translation>
    </message>
    <message>
        <source>Edge Flickering:</source>
        <translation>Parpadeo de bordes:</translation>
    </message>
    <message>
        <source>&lt;&lt; Advanced</source>
        <translation>&lt;&lt; Avanzado</translation>
    </message>
    <message>
        <source>Refer to the help of printing parameters settings</source>
        <translation>Consulte la ayuda de los parámetros de impresión</translation>
    </message>
    <message>
        <source>Refer to the help of Shrink Settings</source>
        <translation>Consulte la ayuda de los ajustes de contracción</translation>
    </message>
    <message>
        <source>Shrink:</source>
        <translation>Contracción:</translation>
    </message>
    <message>
        <source>Motor Speed:</source>
        <translation>Velocidad del motor:</translation>
    </message>
    <message>
        <source>Rise Height:</source>
        <translation>Elevación:</translation>
    </message>
    <message>
        <source>LED Power:</source>
        <translation>Potencia LED:</translation>
    </message>
    <message>
        <source>Infill:</source>
        <translation>Relleno:</translation>
    </message>
    <message>
        <source>RVM mode requirements and model design specification</source>
        <translation>Requisitos del modo RVM y especificación de diseño del modelo</translation>
    </message>
    <message>
        <source>RVM:</source>
        <translation>RVM:</translation>
    </message>
    <message>
        <source>Pause:</source>
        <translation>Pausa:</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Alta</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Baja</translation>
    </message>
    <message>
        <source>&gt;&gt; Advanced</source>
        <translation>&gt;&gt; Avanzado</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>First three layers</source>
        <translation>Tres primeras capas</translation>
    </message>
    <message>
        <source>Other layers</source>
        <translation>Resto de capas</translation>
    </message>
    <message>
        <source>%1 to %2 s</source>
        <translation>%1 a %2 s</translation>
    </message>
    <message>
        <source>%1 to %2 mm in steps of %3 mm</source>
        <translation>%1 a %2 mm en pasos de %3 mm</translation>
    </message>
    <message>
        <source>%1 to %2 mm</source>
        <translation>%1 a %2 mm</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 a %2</translation>
    </message>
</context>
<context>
    <name>KivoTitleWidget</name>
    <message>
        <source>Log In</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menú</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Acceso</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>Tienda</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Biblioteca</translation>
    </message>
    <message>
        <source>Control</source>
        <translation>Control</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>Cambiar contraseña</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Cerrar sesión</translation>
    </message>
    <message>
        <source>About Kivo</source>
        <translation>Acerca de Kivo</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Atajos de teclado</translation>
    </message>
    <message>
        <source>Online Help</source>
        <translation>Ayuda en línea</translation>
    </message>
    <message>
        <source>What&apos;s New?</source>
        <translation>¿Qué hay de nuevo?</translation>
    </message>
    <message>
        <source>Releases Notes</source>
        <translation>Notas de la versión</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Unknown printer: %1.</source>
        <translation>Impresora desconocida: %1.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Log Out</source>
        <translation>Cerrar sesión</translation>
    </message>
    <message>
        <source>Are you sure to log out ?</source>
        <translation>¿Seguro que desea cerrar la sesión?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>KivoUpLoadWin</name>
    <message>
        <source>Upload</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Select a category</source>
        <translation>Seleccione una categoría</translation>
    </message>
    <message>
        <source>Model Name</source>
        <translation>Nombre del modelo</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Categoría</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>License Fee</source>
        <translation>Tarifa de licencia</translation>
    </message>
    <message>
        <source>Make sure to read the guideline of the community before uploading</source>
        <translation>Asegúrese de leer las normas de la comunidad antes de subir</translation>
    </message>
    <message>
        <source>Failed to prepare the model files.</source>
        <translation>No se pudieron preparar los archivos del modelo.</translation>
    </message>
    <message>
        <source>Uploading model</source>
        <translation>Subiendo modelo</translation>
    </message>
    <message>
        <source>Uploading</source>
        <translation>Subiendo</translation>
    </message>
    <message>
        <source>Uploading:</source>
        <translation>Subiendo:</translation>
    </message>
    <message>
        <source>Upload Canceled</source>
        <translation>Subida cancelada</translation>
    </message>
    <message>
        <source>Upload Failed</source>
        <translation>Error de subida</translation>
    </message>
    <message>
        <source>Upload Error</source>
        <translation>Error de subida</translation>
    </message>
    <message>
        <source>Failed to connect to the server. Please check your network connection and try again.</source>
        <translation>No se pudo conectar con el servidor. Compruebe su conexión de red e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Slice uploaded successfully.</source>
        <translation>Corte subido correctamente.</translation>
    </message>
    <message>
        <source>The number of images has exceeded the maximum(9).</source>
        <translation>El número de imágenes superó el máximo (9).</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Image Files (*.png *.jpg *.bmp)</source>
        <translation>Archivos de imagen (*.png *.jpg *.bmp)</translation>
    </message>
    <message>
        <source>%1 exceeds the maximum allowed size of 5MB.Please try again. </source>
        <translation>%1 supera el tamaño máximo de 5MB. Inténtelo de nuevo. </translation>
    </message>
</context>
<context>
    <name>KivoUploadModelWin</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Model Name:</source>
        <translation>Nombre del modelo:</translation>
    </message>
    <message>
        <source>Category:</source>
        <translation>Categoría:</translation>
    </message>
    <message>
        <source>License:</source>
        <translation>Licencia:</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution</source>
        <translation>Creative Commons - Reconocimiento</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Share Alike</source>
        <translation>Creative Commons - Reconocimiento - Compartir igual</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - No Derivatives</source>
        <translation>Creative Commons - Reconocimiento - Sin obra derivada</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Non-commercial</source>
        <translation>Creative Commons - Reconocimiento - No comercial</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Non-commercial - share Alike</source>
        <translation>Creative Commons - Reconocimiento - No comercial - Compartir igual</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Non-commercial - No Derivatives</source>
        <translation>Creative Commons - Reconocimiento - No comercial - Sin obra derivada</translation>
    </message>
    <message>
        <source>Creative Commons - Public Domain Dedication</source>
        <translation>Creative Commons - Dedicación al dominio público</translation>
    </message>
    <message>
        <source>License Fee:  </source>
        <translation>Tarifa de licencia:  </translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Gratis</translation>
    </message>
    <message>
        <source>$</source>
        <translation>$</translation>
    </message>
    <message>
        <source>Summary:</source>
        <translation>Resumen:</translation>
    </message>
    <message>
        <source>Submit Guideline</source>
        <translation>Normas de envío</translation>
    </message>
    <message>
        <source>Make sure to read the guideline of the community before uploading</source>
        <translation>Asegúrese de leer las normas de la comunidad antes de subir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Subir</translation>
    </message>
</context>
<context>
    <name>KivoViewTrayIndicator</name>
    <message>
        <source>Column(Y)</source>
        <translation>Columna(Y)</translation>
    </message>
</context>
<context>
    <name>KivoVolumeReport</name>
    <message>
        <source>left</source>
        <translation>izquierda</translation>
    </message>
    <message>
        <source>right</source>
        <translation>derecha</translation>
    </message>
    <message>
        <source>front</source>
        <translation>delante</translation>
    </message>
    <message>
        <source>back</source>
        <translation>detrás</translation>
    </message>
    <message>
        <source>top</source>
        <translation>arriba</translation>
    </message>
    <message>
        <source>below the plate</source>
        <translation>bajo la plataforma</translation>
    </message>
    <message>
        <source>supports without a model</source>
        <translation>soportes sin modelo</translation>
    </message>
    <message>
        <source>supports of %1</source>
        <translation>soportes de %1</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>Outside the printable volume: %1.</source>
        <translation>Fuera del volumen de impresión: %1.</translation>
    </message>
    <message>
        <source>; </source>
        <translation>; </translation>
    </message>
</context>
<context>
    <name>KivoWorldView</name>
    <message>
        <source>OpenGL Error</source>
        <translation>Error de OpenGL</translation>
    </message>
    <message>
        <source>OpenGL version too low to display the graph. OpenGL 2.1 or higher is required. Please upgrade graphical drivers.</source>
        <translation>La versión de OpenGL es demasiado antigua para mostrar el gráfico. Se necesita OpenGL 2.1 o superior. Actualice los controladores gráficos.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>LibraryUI</name>
    <message>
        <source>Example Projects</source>
        <translation>Proyectos de ejemplo</translation>
    </message>
    <message>
        <source>Natural Peel Mode</source>
        <translation>Modo despegue natural</translation>
    </message>
    <message>
        <source>RVM Mode</source>
        <translation>Modo RVM</translation>
    </message>
    <message>
        <source>Purchased Prints</source>
        <translation>Impresiones compradas</translation>
    </message>
    <message>
        <source>History Prints</source>
        <translation>Impresiones recientes</translation>
    </message>
    <message>
        <source>Local Prints</source>
        <translation>Impresiones locales</translation>
    </message>
    <message>
        <source>Convert SLC to Slice</source>
        <translation>Convertir SLC en capas</translation>
    </message>
    <message>
        <source>Uploaded Prints</source>
        <translation>Impresiones subidas</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Aprobadas</translation>
    </message>
    <message>
        <source>Rejected</source>
        <translation>Rechazadas</translation>
    </message>
    <message>
        <source>Waiting For Review</source>
        <translation>Esperando revisión</translation>
    </message>
    <message>
        <source>Under Review</source>
        <translation>En revisión</translation>
    </message>
    <message>
        <source>Revision Needed</source>
        <translation>Requieren cambios</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Download/Print</source>
        <translation>Descargar/Imprimir</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Impresora</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Autor</translation>
    </message>
    <message>
        <source>Operate</source>
        <translation>Acción</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Convertir</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Directe to Local Directory</source>
        <translation>Elegir la carpeta local</translation>
    </message>
    <message>
        <source>information</source>
        <translation>información</translation>
    </message>
    <message>
        <source>Please directe to the folder where the custom slices are stored.</source>
        <translation>Elija la carpeta donde se guardan sus archivos de capas.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Double-Click to Open</source>
        <translation>Doble clic para abrir</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>The current scene file supports RVM mode, please select a RVM printer type and try again.</source>
        <translation>Este proyecto es para el modo RVM; elija un tipo de impresora RVM e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>Abrir carpeta</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Failed to rename slice file.</source>
        <translation>No se pudo renombrar el archivo de capas.</translation>
    </message>
    <message>
        <source>Open Slice Error</source>
        <translation>Error al abrir las capas</translation>
    </message>
    <message>
        <source>No slice in current file.</source>
        <translation>El archivo no contiene capas.</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Please select a printer first.</source>
        <translation>Seleccione primero una impresora.</translation>
    </message>
    <message>
        <source>The selected printer is %1,but the selected type is %2</source>
        <translation>La impresora seleccionada es %1, pero el tipo seleccionado es %2</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Vaciar</translation>
    </message>
    <message>
        <source>Select Folder</source>
        <translation>Elegir carpeta</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Recargar</translation>
    </message>
    <message>
        <source>Reminder</source>
        <translation>Recordatorio</translation>
    </message>
    <message>
        <source>The online model could not be printed by </source>
        <translation>El modelo en línea no se puede imprimir con </translation>
    </message>
    <message>
        <source>License</source>
        <translation>Licencia</translation>
    </message>
    <message>
        <source>Request Error</source>
        <translation>Error de solicitud</translation>
    </message>
    <message>
        <source>Failed to connect to the server. Please check the connection and try again.</source>
        <translation>No se pudo conectar con el servidor. Compruebe la conexión e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Slice file is downloading. Please try again later.</source>
        <translation>El archivo de capas se está descargando. Inténtelo más tarde.</translation>
    </message>
    <message>
        <source>Please directe to the folder where the SLC files are stored.</source>
        <translation>Seleccione la carpeta donde se guardan los archivos SLC.</translation>
    </message>
    <message>
        <source>Failed to delete this item. Please try again.</source>
        <translation>No se pudo eliminar este elemento. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Model is deleted successfully!</source>
        <translation>¡El modelo se ha eliminado!</translation>
    </message>
    <message>
        <source>Model is failed to delete, please try again!</source>
        <translation>No se pudo eliminar el modelo, ¡inténtelo de nuevo!</translation>
    </message>
    <message>
        <source>Free models cannot be deleted within 90 days.</source>
        <translation>Los modelos gratuitos no se pueden eliminar en 90 días.</translation>
    </message>
    <message>
        <source>Model Details</source>
        <translation>Detalles del modelo</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this item?</source>
        <translation>¿Seguro que desea eliminar este elemento?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ver</translation>
    </message>
</context>
<context>
    <name>LicenseShowUI</name>
    <message>
        <source>Unknown</source>
        <translation>Desconocida</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution</source>
        <translation>Creative Commons - Reconocimiento</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Share Alike</source>
        <translation>Creative Commons - Reconocimiento - Compartir igual</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - No Derivatives</source>
        <translation>Creative Commons - Reconocimiento - Sin obras derivadas</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Non-commercial</source>
        <translation>Creative Commons - Reconocimiento - No comercial</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Non-commercial - share Alike</source>
        <translation>Creative Commons - Reconocimiento - No comercial - Compartir igual</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Non-commercial - No Derivatives</source>
        <translation>Creative Commons - Reconocimiento - No comercial - Sin obras derivadas</translation>
    </message>
    <message>
        <source>Creative Commons - Public Domain Dedication</source>
        <translation>Creative Commons - Dedicación al dominio público</translation>
    </message>
    <message>
        <source>AGREE &amp;&amp; DOWNLOAD</source>
        <translation>ACEPTAR &amp;&amp; DESCARGAR</translation>
    </message>
    <message>
        <source>This production is licensed under the </source>
        <translation>Esta obra se publica bajo la </translation>
    </message>
    <message>
        <source>license</source>
        <translation>licencia</translation>
    </message>
</context>
<context>
    <name>ModelDetailWidget</name>
    <message>
        <source>Creative Commons - Attribution</source>
        <translation>Creative Commons - Atribución</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Share Alike</source>
        <translation>Creative Commons - Atribución - Compartir igual</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - No Derivatives</source>
        <translation>Creative Commons - Atribución - Sin derivadas</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Non-commercial</source>
        <translation>Creative Commons - Atribución - No comercial</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Non-commercial - share Alike</source>
        <translation>Creative Commons - Atribución - No comercial - Compartir igual</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Non-commercial - No Derivatives</source>
        <translation>Creative Commons - Atribución - No comercial - Sin derivadas</translation>
    </message>
    <message>
        <source>Creative Commons - Public Domain Dedication</source>
        <translation>Creative Commons - Dedicación al dominio público</translation>
    </message>
    <message>
        <source>&lt;</source>
        <translation>&lt;</translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation>&gt;</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>Precio</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Resumen</translation>
    </message>
    <message>
        <source>Print Information</source>
        <translation>Información de impresión</translation>
    </message>
    <message>
        <source>Printer Type:</source>
        <translation>Tipo de impresora:</translation>
    </message>
    <message>
        <source>Resin Type:</source>
        <translation>Tipo de resina:</translation>
    </message>
    <message>
        <source>Resin Consumption:</source>
        <translation>Consumo de resina:</translation>
    </message>
    <message>
        <source>Dimension(W*D*H):</source>
        <translation>Dimensiones (An*Pr*Al):</translation>
    </message>
    <message>
        <source>Print Time:</source>
        <translation>Tiempo de impresión:</translation>
    </message>
    <message>
        <source>License</source>
        <translation>Licencia</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>No Comments</source>
        <translation>Sin comentarios</translation>
    </message>
    <message>
        <source>(%1)</source>
        <translation>(%1)</translation>
    </message>
    <message>
        <source>FREE</source>
        <translation>GRATIS</translation>
    </message>
    <message>
        <source>$%1</source>
        <translation>$%1</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>%1mL</source>
        <translation>%1mL</translation>
    </message>
    <message>
        <source>%1*%2*%3mm</source>
        <translation>%1*%2*%3mm</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Desconocida</translation>
    </message>
    <message>
        <source>This production is licensed under the </source>
        <translation>Esta obra se publica bajo la </translation>
    </message>
    <message>
        <source>license</source>
        <translation>licencia</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Comentarios</translation>
    </message>
</context>
<context>
    <name>ModelView</name>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Please select at least one item. </source>
        <translation>Seleccione al menos un artículo. </translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Your payment failed. Please try again.</source>
        <translation>El pago ha fallado. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Cannot Connect to Paypal. Please check your network connection and try again.</source>
        <translation>No se puede conectar con PayPal. Compruebe su conexión de red e inténtelo de nuevo.</translation>
    </message>
</context>
<context>
    <name>PageWidget</name>
    <message>
        <source>%1 to %2</source>
        <translation>%1 a %2</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>/</source>
        <translation>/</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Invalid page number,please try again.</source>
        <translation>Número de página no válido, inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>PaymentModeSelectWidget</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Payment Mode</source>
        <translation>Forma de pago</translation>
    </message>
    <message>
        <source> Paypal</source>
        <translation> PayPal</translation>
    </message>
    <message>
        <source>Need Pay for: $ </source>
        <translation>Importe a pagar: $ </translation>
    </message>
    <message>
        <source>balance ($ </source>
        <translation>saldo ($ </translation>
    </message>
    <message>
        <source>Payment</source>
        <translation>Pago</translation>
    </message>
    <message>
        <source>Paypal </source>
        <translation>PayPal </translation>
    </message>
    <message>
        <source>pay $ </source>
        <translation>pagar $ </translation>
    </message>
    <message>
        <source>Balance </source>
        <translation>Saldo </translation>
    </message>
</context>
<context>
    <name>PrinterUpdateObject</name>
    <message>
        <source>Firmware Upgrade Error</source>
        <translation>Error de actualización del firmware</translation>
    </message>
    <message>
        <source>The printer did not answer during the firmware upgrade. Please check the connection and try again.</source>
        <translation>La impresora no respondió durante la actualización del firmware. Compruebe la conexión e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Updating:</source>
        <translation>Actualizando:</translation>
    </message>
    <message>
        <source>File Download</source>
        <translation>Descarga de archivo</translation>
    </message>
    <message>
        <source>An error has occurred during downloading. please try again.</source>
        <translation>Se produjo un error durante la descarga. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Firmware Download</source>
        <translation>Descarga de firmware</translation>
    </message>
    <message>
        <source>An error  has occurred during downloading. Please check your network connection and try again.</source>
        <translation>Se produjo un error durante la descarga. Compruebe la conexión de red e inténtelo de nuevo.</translation>
    </message>
</context>
<context>
    <name>PrinterWidget</name>
    <message>
        <source>Printer Alias:</source>
        <translation>Alias de la impresora:</translation>
    </message>
    <message>
        <source>Double-click to edit</source>
        <translation>Doble clic para editar</translation>
    </message>
    <message>
        <source>Printer S/N:</source>
        <translation>N.º de serie:</translation>
    </message>
    <message>
        <source>Firmware Version:</source>
        <translation>Versión del firmware:</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>Llenar</translation>
    </message>
    <message>
        <source>Redraw</source>
        <translation>Retirar</translation>
    </message>
    <message>
        <source>Full Screen Clean</source>
        <translation>Limpieza de pantalla completa</translation>
    </message>
    <message>
        <source>Mix</source>
        <translation>Mezclar</translation>
    </message>
    <message>
        <source>Show Logo</source>
        <translation>Mostrar logotipo</translation>
    </message>
    <message>
        <source>Reset Z-axis Zero Position</source>
        <translation>Restablecer el cero del eje Z</translation>
    </message>
    <message>
        <source>Z-axis Compensation</source>
        <translation>Compensación del eje Z</translation>
    </message>
    <message>
        <source>Calibration of Resin Level Sensor</source>
        <translation>Calibración del sensor de nivel de resina</translation>
    </message>
    <message>
        <source>Enable Auto Pump</source>
        <translation>Activar bomba automática</translation>
    </message>
    <message>
        <source>Printer Settings</source>
        <translation>Ajustes de la impresora</translation>
    </message>
    <message>
        <source>Pre-delivery Inspection</source>
        <translation>Inspección previa a la entrega</translation>
    </message>
    <message>
        <source>Print Log</source>
        <translation>Registro de impresión</translation>
    </message>
    <message>
        <source>Cancel Job</source>
        <translation>Cancelar trabajo</translation>
    </message>
    <message>
        <source>TASK NAME:</source>
        <translation>NOMBRE DE LA TAREA:</translation>
    </message>
    <message>
        <source>PRINTING LAYER:</source>
        <translation>CAPA EN IMPRESIÓN:</translation>
    </message>
    <message>
        <source>TIME TO COMPLETE:</source>
        <translation>TIEMPO RESTANTE:</translation>
    </message>
    <message>
        <source>ESTIMATED TIME:</source>
        <translation>TIEMPO ESTIMADO:</translation>
    </message>
    <message>
        <source>VOLUME:</source>
        <translation>VOLUMEN:</translation>
    </message>
    <message>
        <source>RESIN LEVEL:</source>
        <translation>NIVEL DE RESINA:</translation>
    </message>
    <message>
        <source>LED TEMPERATURE:</source>
        <translation>TEMPERATURA DEL LED:</translation>
    </message>
    <message>
        <source>CONNECTION TYPE:</source>
        <translation>TIPO DE CONEXIÓN:</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Desconectado</translation>
    </message>
    <message>
        <source>WARNING:</source>
        <translation>ADVERTENCIA:</translation>
    </message>
    <message>
        <source>LID OPEN!</source>
        <translation>¡TAPA ABIERTA!</translation>
    </message>
    <message>
        <source>Disable Auto Pump</source>
        <translation>Desactivar bomba automática</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Tree</source>
        <translation>Árbol</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>Simple</translation>
    </message>
    <message>
        <source>Plus</source>
        <translation>Cruz</translation>
    </message>
    <message>
        <source>Octagon</source>
        <translation>Octágono</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Punto</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Lineal</translation>
    </message>
    <message>
        <source>Triangular</source>
        <translation>Triangular</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>Completa</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Avanzado</translation>
    </message>
    <message>
        <source>Unable to parse the response: %1</source>
        <translation>No se puede interpretar la respuesta: %1</translation>
    </message>
    <message>
        <source>Upgrade Available</source>
        <translation>Actualización disponible</translation>
    </message>
    <message>
        <source>Up To Date</source>
        <translation>Actualizada</translation>
    </message>
    <message>
        <source>Wi-Fi Disconnected</source>
        <translation>Wi-Fi desconectada</translation>
    </message>
    <message>
        <source>Auto Arrange</source>
        <translation>Organizar automáticamente</translation>
    </message>
    <message>
        <source>Cancel Arrange</source>
        <translation>Cancelar organización</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Please check and make sure the resin tank is clean and in good condition before printing.</source>
        <translation>Antes de imprimir, compruebe que la cubeta de resina está limpia y en buen estado.</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuar</translation>
    </message>
    <message>
        <source>Cancel Job</source>
        <translation>Cancelar trabajo</translation>
    </message>
    <message>
        <source>Retime LED Panel</source>
        <translation>Reiniciar contador del panel LED</translation>
    </message>
    <message>
        <source>Retime LCD Screen</source>
        <translation>Reiniciar contador de la pantalla LCD</translation>
    </message>
    <message>
        <source>Retime Air Pump</source>
        <translation>Reiniciar contador de la bomba de aire</translation>
    </message>
    <message>
        <source>Retime Water Pump</source>
        <translation>Reiniciar contador de la bomba de agua</translation>
    </message>
    <message>
        <source>Retime Resin Pump Tube</source>
        <translation>Reiniciar contador del tubo de la bomba de resina</translation>
    </message>
</context>
<context>
    <name>QuestionMessage</name>
    <message>
        <source>Do you finish your bill?</source>
        <translation>¿Ha completado el pago?</translation>
    </message>
    <message>
        <source>Complete payment</source>
        <translation>Pago completado</translation>
    </message>
    <message>
        <source>Have problems</source>
        <translation>Tengo problemas</translation>
    </message>
</context>
<context>
    <name>RepairImpl</name>
    <message>
        <source>Model repair failed.Please repair it with Autodesk/Netfabb or Materialise/Magics, or other third party tools before further processing.</source>
        <translation>No se pudo reparar el modelo. Repárelo con Autodesk/Netfabb, Materialise/Magics u otras herramientas antes de continuar.</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>ReviewDetailUI</name>
    <message>
        <source>Price</source>
        <translation>Precio</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Resumen</translation>
    </message>
    <message>
        <source>Print Information</source>
        <translation>Información de impresión</translation>
    </message>
    <message>
        <source>Printer Type:</source>
        <translation>Tipo de impresora:</translation>
    </message>
    <message>
        <source>Resin Type:</source>
        <translation>Tipo de resina:</translation>
    </message>
    <message>
        <source>Resin Consumption:</source>
        <translation>Consumo de resina:</translation>
    </message>
    <message>
        <source>Dimension(W*D*H):</source>
        <translation>Dimensiones (An*Pr*Al):</translation>
    </message>
    <message>
        <source>Print Time:</source>
        <translation>Tiempo de impresión:</translation>
    </message>
    <message>
        <source>License</source>
        <translation>Licencia</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Comentarios</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Desconocida</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution</source>
        <translation>Creative Commons - Reconocimiento</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Share Alike</source>
        <translation>Creative Commons - Reconocimiento - Compartir igual</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - No Derivatives</source>
        <translation>Creative Commons - Reconocimiento - Sin obra derivada</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Non-commercial</source>
        <translation>Creative Commons - Reconocimiento - No comercial</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Non-commercial - share Alike</source>
        <translation>Creative Commons - Reconocimiento - No comercial - Compartir igual</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Non-commercial - No Derivatives</source>
        <translation>Creative Commons - Reconocimiento - No comercial - Sin obra derivada</translation>
    </message>
    <message>
        <source>Creative Commons - Public Domain Dedication</source>
        <translation>Creative Commons - Dedicación al dominio público</translation>
    </message>
    <message>
        <source>This production is licensed under the </source>
        <translation>Esta obra está bajo la licencia </translation>
    </message>
    <message>
        <source>license</source>
        <translation>licencia</translation>
    </message>
</context>
<context>
    <name>RvmDialog</name>
    <message>
        <source>RVM Mode Requirements</source>
        <translation>Requisitos del modo RVM</translation>
    </message>
    <message>
        <source>Suitable Models For RVM Printing</source>
        <translation>Modelos adecuados para la impresión RVM</translation>
    </message>
    <message>
        <source>Maximum Printing Height For Continuous Printing In The Same Spot</source>
        <translation>Altura máxima de impresión continua en el mismo punto</translation>
    </message>
    <message>
        <source>Maximum Joined Wall Thickness</source>
        <translation>Grosor máximo de pared unida</translation>
    </message>
    <message>
        <source>RVM mode can only be used when the following requirements are met:
1. A printer with RVM mode support is connected and selected in the interface, such as MORVO PLUS RVM.
2. RVM resin is loaded and the corresponding resin type is selected in the interface, such as kRVM ORANGE
3. A slice thickness supporting RVM mode is selected, such as 0.100mm.</source>
        <translation>El modo RVM solo puede usarse si se cumplen estos requisitos:
1. Hay una impresora compatible con el modo RVM conectada y seleccionada en la interfaz, como MORVO PLUS RVM.
2. Hay resina RVM cargada y el tipo de resina correspondiente está seleccionado en la interfaz, como kRVM ORANGE
3. Se ha seleccionado un grosor de capa compatible con el modo RVM, como 0.100mm.</translation>
    </message>
    <message>
        <source>Due to physical limitations, models with solid cross-sections cannot be printed with RVM mode. Fully enclosed shapes will also start producing problems past a certain height. Hollow objects with a vertical release slot are recommended. For models that require 100% infill, normal mode is recommended.</source>
        <translation>Por limitaciones físicas, los modelos con secciones macizas no pueden imprimirse en modo RVM. Las formas totalmente cerradas también dan problemas a partir de cierta altura. Se recomiendan objetos huecos con una ranura vertical de salida. Para modelos que requieren un relleno del 100%, se recomienda el modo normal.</translation>
    </message>
    <message>
        <source>To prevent overheating the separation film, printing on the same location on the build platform for over a 50mm height should be avoided. Always tilt by a small angle when printing long models and supports.</source>
        <translation>Para no sobrecalentar la película de separación, evite imprimir en el mismo lugar de la plataforma más de 50mm de altura. Incline siempre un poco los modelos largos y los soportes.</translation>
    </message>
    <message>
        <source>Thicker walls require more time for resin to flow across underneath. A wall thickness over 2mm is not recommended.</source>
        <translation>Las paredes más gruesas necesitan más tiempo para que la resina fluya por debajo. No se recomienda un grosor de pared superior a 2mm.</translation>
    </message>
    <message>
        <source>RVM Mode</source>
        <translation>Modo RVM</translation>
    </message>
</context>
<context>
    <name>SetPassWordDlg</name>
    <message>
        <source>Dialog</source>
        <translation>Diálogo</translation>
    </message>
    <message>
        <source>Join Wi-Fi Network</source>
        <translation>Unirse a la red Wi-Fi</translation>
    </message>
    <message>
        <source>  Network Name(SSID):</source>
        <translation>  Nombre de red (SSID):</translation>
    </message>
    <message>
        <source>  Password:</source>
        <translation>  Contraseña:</translation>
    </message>
    <message>
        <source>Obtain an IP address automatically</source>
        <translation>Obtener una dirección IP automáticamente</translation>
    </message>
    <message>
        <source>Use the following IP address</source>
        <translation>Usar la siguiente dirección IP</translation>
    </message>
    <message>
        <source>*Invalid</source>
        <translation>*No válido</translation>
    </message>
    <message>
        <source>  IP address:</source>
        <translation>  Dirección IP:</translation>
    </message>
    <message>
        <source>  Subnet mask:</source>
        <translation>  Máscara de subred:</translation>
    </message>
    <message>
        <source>  Default Gateway:</source>
        <translation>  Puerta de enlace predeterminada:</translation>
    </message>
    <message>
        <source>  Preferred DNS Server:</source>
        <translation>  Servidor DNS preferido:</translation>
    </message>
    <message>
        <source>  Alternate DNS Server:</source>
        <translation>  Servidor DNS alternativo:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Unirse</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>The combination of IP address and subnet mask is invalid. Please enter a valid combination of IP address and subnet mask.</source>
        <translation>La combinación de dirección IP y máscara de subred no es válida. Introduzca una combinación válida de dirección IP y máscara de subred.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>SettingDialog</name>
    <message>
        <source>Printer Settings</source>
        <translation>Ajustes de la impresora</translation>
    </message>
    <message>
        <source>setwifi</source>
        <translation>Wi-Fi</translation>
    </message>
    <message>
        <source>Fixed IP</source>
        <translation>IP fija</translation>
    </message>
    <message>
        <source>update</source>
        <translation>actualizar</translation>
    </message>
    <message>
        <source>Remote Monitoring</source>
        <translation>Supervisión remota</translation>
    </message>
    <message>
        <source>LED Panel</source>
        <translation>Panel LED</translation>
    </message>
    <message>
        <source>LCD Screen</source>
        <translation>Pantalla LCD</translation>
    </message>
    <message>
        <source>Air Pump</source>
        <translation>Bomba de aire</translation>
    </message>
    <message>
        <source>Water Pump</source>
        <translation>Bomba de agua</translation>
    </message>
    <message>
        <source>Resin Pump Tube</source>
        <translation>Tubo de la bomba de resina</translation>
    </message>
    <message>
        <source>Ethernet Connected</source>
        <translation>Ethernet conectada</translation>
    </message>
    <message>
        <source>Checking...</source>
        <translation>Comprobando...</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Desconectada</translation>
    </message>
    <message>
        <source>Ethernet Disconnected</source>
        <translation>Ethernet desconectada</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>The operation is not allowed in the current connection state.Please connect your printer with a USB cable and try again.</source>
        <translation>La operación no está permitida en el estado de conexión actual. Conecte la impresora con un cable USB e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>No Wi-Fi networks found. Please try again later.</source>
        <translation>No se encontraron redes Wi-Fi. Inténtelo de nuevo más tarde.</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>Configure Ethernet Connections</source>
        <translation>Configurar conexiones Ethernet</translation>
    </message>
    <message>
        <source>H of 5000H</source>
        <translation>H de 5000H</translation>
    </message>
    <message>
        <source>H of 500H</source>
        <translation>H de 500H</translation>
    </message>
    <message>
        <source>H of 300H</source>
        <translation>H de 300H</translation>
    </message>
    <message>
        <source>H of 200H</source>
        <translation>H de 200H</translation>
    </message>
    <message>
        <source>Uesed Time </source>
        <translation>Tiempo de uso </translation>
    </message>
    <message>
        <source>Are you sure you want to re-time the LED panel? 
Note: Please make sure you have replace the LED panel before re-time.</source>
        <translation>¿Seguro que desea reiniciar el contador del panel LED? 
Nota: asegúrese de haber sustituido el panel LED antes de reiniciarlo.</translation>
    </message>
    <message>
        <source>Are you sure you want to re-time the LCD Screen? 
Note: Please make sure you have replace the LCD Screen before re-time.</source>
        <translation>¿Seguro que desea reiniciar el contador de la pantalla LCD? 
Nota: asegúrese de haber sustituido la pantalla LCD antes de reiniciarlo.</translation>
    </message>
    <message>
        <source>Are you sure you want to re-time the Air Pump? 
Note: Please make sure you have replace the Air Pump before re-time.</source>
        <translation>¿Seguro que desea reiniciar el contador de la bomba de aire? 
Nota: asegúrese de haber sustituido la bomba de aire antes de reiniciarlo.</translation>
    </message>
    <message>
        <source>Are you sure you want to re-time the Water Pump? 
Note: Please make sure you have replace the Water Pump before re-time.</source>
        <translation>¿Seguro que desea reiniciar el contador de la bomba de agua? 
Nota: asegúrese de haber sustituido la bomba de agua antes de reiniciarlo.</translation>
    </message>
    <message>
        <source>Are you sure you want to re-time the Resin Pump Tube? 
Note: Please make sure you have replace the Resin Pump Tube before re-time.</source>
        <translation>¿Seguro que desea reiniciar el contador del tubo de la bomba de resina? 
Nota: asegúrese de haber sustituido el tubo de la bomba de resina antes de reiniciarlo.</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>ShowModelDetailUI</name>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Add to Wishlist&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Añadir a la lista de deseos&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Add to Cart&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Añadir al carrito&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Gratis</translation>
    </message>
    <message>
        <source>$%1</source>
        <translation>$%1</translation>
    </message>
    <message>
        <source>Failed to remove items from shopping cart.Please check your network connection.</source>
        <translation>No se pudieron quitar los artículos del carrito. Compruebe su conexión de red.</translation>
    </message>
</context>
<context>
    <name>StartPanelUI</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
</context>
<context>
    <name>StoreWidget</name>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Mensaje</translation>
    </message>
</context>
<context>
    <name>ThicknessEditDialog</name>
    <message>
        <source>%1 to %2 mm in steps of %3 mm</source>
        <translation>%1 a %2 mm en pasos de %3 mm</translation>
    </message>
    <message>
        <source>Layer Thickness Parameters</source>
        <translation>Parámetros de grosor de capa</translation>
    </message>
    <message>
        <source>Thickness:</source>
        <translation>Grosor:</translation>
    </message>
    <message>
        <source>Exposure Time(First Three):</source>
        <translation>Tiempo de exposición (primeras tres):</translation>
    </message>
    <message>
        <source>Exposure Time(Others):</source>
        <translation>Tiempo de exposición (otras):</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Layer Thickness is Null or empty. Please try again.</source>
        <translation>El grosor de capa está vacío. Inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Please enter a valid Layer Thickness.</source>
        <translation>Introduzca un grosor de capa válido.</translation>
    </message>
    <message>
        <source>Layer Thickness already exists. Please enter a different Layer Thickness.</source>
        <translation>El grosor de capa ya existe. Introduzca otro grosor.</translation>
    </message>
</context>
<context>
    <name>TitleUI</name>
    <message>
        <source>%1 to %2</source>
        <translation>%1 a %2</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Printer Type</source>
        <translation>Tipo de impresora</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Categoría</translation>
    </message>
    <message>
        <source>Sort By</source>
        <translation>Ordenar por</translation>
    </message>
    <message>
        <source>sort by</source>
        <translation>ordenar por</translation>
    </message>
    <message>
        <source>$</source>
        <translation>$</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Payment</source>
        <translation>Pago</translation>
    </message>
    <message>
        <source>My Wishlist</source>
        <translation>Mi lista de deseos</translation>
    </message>
    <message>
        <source>My Cart</source>
        <translation>Mi carrito</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Please input a valid value .</source>
        <translation>Introduzca un valor válido.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>ALL</source>
        <translation>TODO</translation>
    </message>
    <message>
        <source>ART</source>
        <translation>ARTE</translation>
    </message>
    <message>
        <source>FASHION</source>
        <translation>MODA</translation>
    </message>
    <message>
        <source>GADGETS</source>
        <translation>ACCESORIOS</translation>
    </message>
    <message>
        <source>HOBBY</source>
        <translation>AFICIONES</translation>
    </message>
    <message>
        <source>HOUSEHOLD</source>
        <translation>HOGAR</translation>
    </message>
    <message>
        <source>LEARNING</source>
        <translation>APRENDIZAJE</translation>
    </message>
    <message>
        <source>MODELS</source>
        <translation>MODELOS</translation>
    </message>
    <message>
        <source>TOOLS</source>
        <translation>HERRAMIENTAS</translation>
    </message>
    <message>
        <source>TOYS&amp;GAMES</source>
        <translation>JUGUETES Y JUEGOS</translation>
    </message>
    <message>
        <source>Newest</source>
        <translation>Más recientes</translation>
    </message>
    <message>
        <source>Popular</source>
        <translation>Populares</translation>
    </message>
    <message>
        <source>Best Rated</source>
        <translation>Mejor valorados</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>Precio</translation>
    </message>
</context>
<context>
    <name>UploadModelStateUI</name>
    <message>
        <source>Passed</source>
        <translation>Aprobado</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Rechazado</translation>
    </message>
    <message>
        <source>Waiting For Review</source>
        <translation>En espera de revisión</translation>
    </message>
    <message>
        <source>Under Review</source>
        <translation>En revisión</translation>
    </message>
    <message>
        <source>Revision Needed</source>
        <translation>Requiere cambios</translation>
    </message>
</context>
<context>
    <name>WebView</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Payment</source>
        <translation>Pago</translation>
    </message>
</context>
<context>
    <name>WifiItemWidget</name>
    <message>
        <source>WifiItemWidget</source>
        <translation>WifiItemWidget</translation>
    </message>
</context>
<context>
    <name>convertButtonWidget</name>
    <message>
        <source>Convert</source>
        <translation>Convertir</translation>
    </message>
    <message>
        <source>Failed to open %1.</source>
        <translation>No se pudo abrir %1.</translation>
    </message>
    <message>
        <source>Failed to write %1.</source>
        <translation>No se pudo escribir %1.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Failed to convert %1: %2</source>
        <translation>No se pudo convertir %1: %2</translation>
    </message>
</context>
<context>
    <name>convertFileParamWidget</name>
    <message>
        <source>Convert Setting</source>
        <translation>Ajustes de conversión</translation>
    </message>
    <message>
        <source>Convert Settings</source>
        <translation>Ajustes de conversión</translation>
    </message>
    <message>
        <source>Resin Type</source>
        <translation>Tipo de resina</translation>
    </message>
    <message>
        <source>Output Folder</source>
        <translation>Carpeta de salida</translation>
    </message>
    <message>
        <source>Change Output Folder</source>
        <translation>Cambiar carpeta de salida</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>Abrir carpeta</translation>
    </message>
</context>
<context>
    <name>general</name>
    <message>
        <source>The file &apos;%1&apos; already exists</source>
        <translation>El archivo «%1» ya existe</translation>
    </message>
    <message>
        <source>Do you want to replace the existing file?</source>
        <translation>¿Desea reemplazar el archivo existente?</translation>
    </message>
</context>
<context>
    <name>kivoInputTime</name>
    <message>
        <source>%1 to %2 s</source>
        <translation>%1 a %2 s</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Tiempo:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
</context>
<context>
    <name>kivofineadjustzdialog</name>
    <message>
        <source>%1 to %2 mm</source>
        <translation>%1 a %2 mm</translation>
    </message>
    <message>
        <source>Z-axis Compensation</source>
        <translation>Compensación del eje Z</translation>
    </message>
    <message>
        <source>Micro-adjustment Value</source>
        <translation>Valor de microajuste</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>No Printer Error</source>
        <translation>Error: no hay impresora</translation>
    </message>
    <message>
        <source> The printer </source>
        <translation> La impresora </translation>
    </message>
    <message>
        <source> could not be detected.</source>
        <translation> no se pudo detectar.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Value cannot be null or empty.</source>
        <translation>El valor no puede estar vacío.</translation>
    </message>
</context>
</TS>
